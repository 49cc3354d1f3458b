/*
 * Turns a map of postcode to locality into a two-column table. A locality's row is followed at
 * once by rows for the villages listed here under the same code. The map's sorted keys give the
 * row order, so nothing is sorted here.
 */
#include "tools/sample-data/postcode_table.h"

#include "tools/sample-data/table_sink.h"

namespace sample {

namespace {

// Villages served by a small town's post office.
const std::map<QString, QStringList>& sharedCodes() {
    static const std::map<QString, QStringList> kShared = {
        {QStringLiteral("32-005"),
         {QStringLiteral("Podgrabie"), QStringLiteral("Zabierzów Bocheński")}},
        {QStringLiteral("32-020"),
         {QStringLiteral("Grabówki"), QStringLiteral("Lednica Górna"), QStringLiteral("Sułków")}},
        {QStringLiteral("32-050"),
         {QStringLiteral("Borek Szlachecki"), QStringLiteral("Radziszów")}},
        {QStringLiteral("32-400"), {QStringLiteral("Polanka"), QStringLiteral("Bysina")}},
        {QStringLiteral("32-700"), {QStringLiteral("Łapczyca"), QStringLiteral("Gierczyce")}},
        {QStringLiteral("34-500"), {QStringLiteral("Poronin Ząb")}},
    };
    return kShared;
}

} // namespace

TableLayout kodypoczLayout() {
    return {
        QStringLiteral("kodypocz"),
        {},
        {{table::Column::character(QStringLiteral("kod"), 6), QStringLiteral("Kod pocztowy")},
         {table::Column::character(QStringLiteral("miejsc"), 30), QStringLiteral("Miejscowość")}}};
}

TableCount writeKodypocz(const QString& folder, const std::map<QString, QString>& localities,
                         const QDate& stamp) {
    const TableLayout layout = kodypoczLayout();
    TableSink sink(folder, layout, stamp);
    auto add = [&](const QString& kod, const QString& miejsc) {
        // Positions 0 and 1 follow the field order in kodypoczLayout, so reordering its columns
        // means changing these too.
        auto row = sink.blankRow();
        row[0] = table::Value::text(kod);
        row[1] = table::Value::text(miejsc);
        sink.add(std::move(row));
    };
    for (const auto& [kod, miejsc] : localities) {
        add(kod, miejsc);
        // With 32-005 in localities, its own locality comes first, then Podgrabie and Zabierzów
        // Bocheński: three rows with one code. A shared code that localities lacks adds no row.
        if (auto shared = sharedCodes().find(kod); shared != sharedCodes().end()) {
            for (const QString& village : shared->second)
                add(kod, village);
        }
    }
    sink.flush();
    return {layout.name, sink.rows(), sink.deleted()};
}

} // namespace sample
