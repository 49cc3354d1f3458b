#include "platform/table/collation.h"

#include <stdexcept>
#include <unicode/ucol.h>

namespace table {

namespace {

UCollator* makeCollator(UColAttributeValue strength) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("pl_PL", &status);
    if (U_FAILURE(status) || c == nullptr)
        throw std::runtime_error("ICU: no Polish collation");
    ucol_setStrength(c, strength);
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return c;
}

const UChar* u16(QStringView s) {
    return reinterpret_cast<const UChar*>(s.utf16());
}

int compareWith(const UCollator* c, QStringView a, QStringView b) {
    auto r = ucol_strcoll(c, u16(a), static_cast<int32_t>(a.size()), u16(b),
                          static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

} // namespace

void Collation::Closer::operator()(UCollator* c) const {
    ucol_close(c);
}

Collation::Collation()
    : full_(makeCollator(UCOL_TERTIARY)), caseless_(makeCollator(UCOL_SECONDARY)),
      primary_(makeCollator(UCOL_PRIMARY)) {}

Collation::~Collation() = default;

int Collation::compare(QStringView a, QStringView b) const {
    return compareWith(full_.get(), a, b);
}

int Collation::compareIgnoringCase(QStringView a, QStringView b) const {
    return compareWith(caseless_.get(), a, b);
}

int Collation::comparePrimary(QStringView a, QStringView b) const {
    return compareWith(primary_.get(), a, b);
}

QByteArray Collation::sortKey(QStringView text) const {
    QByteArray key(static_cast<qsizetype>(text.size() * 4 + 16), Qt::Uninitialized);
    int32_t n =
        ucol_getSortKey(full_.get(), u16(text), static_cast<int32_t>(text.size()),
                        reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (n > key.size()) {
        key.resize(n);
        n = ucol_getSortKey(full_.get(), u16(text), static_cast<int32_t>(text.size()),
                            reinterpret_cast<uint8_t*>(key.data()), n);
    }
    key.resize(n > 0 ? n - 1 : 0); // drop the terminating zero
    return key;
}

} // namespace table
