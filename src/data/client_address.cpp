/*
 * Copies or empties address fields by walking one list of field-name pairs, so both operations
 * touch the same five targets.
 */
#include "data/client_address.h"

namespace data {

const std::array<std::pair<QString, QString>, 5>& residenceToCorrespondence() {
    // Built once on the first call, so the returned reference stays valid.
    static const std::array<std::pair<QString, QString>, 5> kFields = {{
        {QStringLiteral("kod"), QStringLiteral("kod_1")},
        {QStringLiteral("msc"), QStringLiteral("msc_1")},
        {QStringLiteral("ul"), QStringLiteral("ul_1")},
        {QStringLiteral("nr_dom"), QStringLiteral("nr_dom1")},
        {QStringLiteral("nr_m"), QStringLiteral("nr_m1")},
    }};
    return kFields;
}

void copyResidence(EditedRecord& kl) {
    for (const auto& [from, to] : residenceToCorrespondence())
        kl.set(to, kl.value(from));
}

void clearCorrespondence(EditedRecord& kl) {
    // Only the second name is used; the residence fields stay as they are.
    for (const auto& [from, to] : residenceToCorrespondence())
        kl.set(to, table::Value::text(QString()));
}

} // namespace data
