/*
 * Orders Polish text through three ICU collators that differ in strength, and derives a table of
 * one-byte ranks for ASCII characters. Comparisons and sort keys go straight to a collator opened
 * by the constructor. The rank table is computed from the tertiary and the primary collator on the
 * first call of plainRanks, and kept behind a once flag. Text is passed as a UTF-16 pointer with a
 * length, so it needs no terminating zero.
 */
#include "platform/table/collation.h"

#include <algorithm>
#include <stdexcept>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#include <vector>

namespace table {

namespace {

UCollator* makeCollator(UColAttributeValue strength) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("pl_PL", &status);
    // U_FAILURE lets ICU's warnings through, so falling back to the rules of a parent locale is no
    // error here.
    if (U_FAILURE(status) || c == nullptr)
        throw std::runtime_error("ICU: no Polish collation");
    ucol_setStrength(c, strength);
    // Blanks and punctuation keep primary weights of their own. If they were shifted instead, two
    // texts that differ only in a blank would tie at all three strengths.
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    return c;
}

const UChar* u16(QStringView s) {
    // QChar and UChar are both 16-bit UTF-16 units, so nothing is copied; the pointer is good only
    // as long as the text behind the view.
    return reinterpret_cast<const UChar*>(s.utf16());
}

int compareWith(const UCollator* c, QStringView a, QStringView b) {
    auto r = ucol_strcoll(c, u16(a), static_cast<int32_t>(a.size()), u16(b),
                          static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// One collation element of a nonzero primary weight for the character alone.
bool singleElement(const UCollator* c, UChar ch) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements* it = ucol_openElements(c, &ch, 1, &status);
    if (U_FAILURE(status) || it == nullptr)
        return false;
    // The second call has to report the end, as a character giving two elements cannot be stood
    // for by one rank.
    const int32_t first = ucol_next(it, &status);
    const int32_t second = ucol_next(it, &status);
    ucol_closeElements(it);
    return U_SUCCESS(status) && first != UCOL_NULLORDER && ucol_primaryOrder(first) != 0 &&
           second == UCOL_NULLORDER;
}

// Blank, punctuation, digits and capitals: what codes and numbers are typed with. Small
// letters share their capitals' primary weights, so they stay out.
std::array<std::uint8_t, 128> plainRanksOf(const UCollator* full, const UCollator* primary) {
    std::array<std::uint8_t, 128> ranks{};
    UErrorCode status = U_ZERO_ERROR;
    // One rank per character works only while digits are compared one by one and punctuation is
    // not ignored. Under other settings the table stays all zero, which ranks nothing.
    if (ucol_getAttribute(full, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
        ucol_getAttribute(full, UCOL_ALTERNATE_HANDLING, &status) != UCOL_NON_IGNORABLE ||
        U_FAILURE(status))
        return ranks;
    USet* contractions = uset_openEmpty();
    USet* expansions = uset_openEmpty();
    ucol_getContractionsAndExpansions(full, contractions, expansions, true, &status);
    // A contraction (or a prefix rule) of ASCII characters alone keeps them all out of the
    // ranks; one that also needs a character outside ASCII (a combining accent) never
    // matches in a text of ranked characters.
    std::array<bool, 128> inContraction{};
    const int32_t items = uset_getItemCount(contractions);
    for (int32_t i = 0; U_SUCCESS(status) && i < items; ++i) {
        UChar32 start = 0, end = 0;
        std::array<UChar, 64> text{};
        UErrorCode itemStatus = U_ZERO_ERROR;
        // A result of 0 means the item is a range from start to end; otherwise it is a string of n
        // units in text.
        const int32_t n = uset_getItem(contractions, i, &start, &end, text.data(),
                                       static_cast<int32_t>(text.size()), &itemStatus);
        // An item that cannot be read, such as a string over 64 units, leaves its characters
        // unknown, so the whole of ASCII is kept out.
        if (U_FAILURE(itemStatus) || n > static_cast<int32_t>(text.size())) {
            inContraction.fill(true);
            break;
        }
        for (UChar32 ch = start; n == 0 && ch <= end && ch < 128; ++ch)
            inContraction[static_cast<size_t>(ch)] = true;
        const bool ascii =
            n > 0 && std::all_of(text.begin(), text.begin() + n, [](UChar ch) { return ch < 128; });
        for (int32_t k = 0; ascii && k < n; ++k)
            inContraction[text[static_cast<size_t>(k)]] = true;
    }
    std::vector<UChar> candidates;
    for (UChar ch = 0x20; ch < 0x7f; ++ch) {
        if (ch >= u'a' && ch <= u'z')
            continue;
        if (!inContraction[ch] && !uset_contains(expansions, ch) && singleElement(full, ch))
            candidates.push_back(ch);
    }
    uset_close(contractions);
    uset_close(expansions);
    if (U_FAILURE(status))
        return ranks;
    auto cmp = [primary](UChar a, UChar b) { return ucol_strcoll(primary, &a, 1, &b, 1); };
    std::sort(candidates.begin(), candidates.end(),
              [&](UChar a, UChar b) { return cmp(a, b) == UCOL_LESS; });
    // There are at most 69 candidates (95 printable characters less 26 small letters), so the rank
    // cannot overflow a byte.
    std::uint8_t next = 1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // After the sort, characters of equal primary weight are neighbours, so looking one place
        // to each side finds a tie. All the tied ones stay at 0: if B and C tie in A, B, C, D,
        // then A gets 1 and D gets 2.
        const bool tiedBefore = i > 0 && cmp(candidates[i - 1], candidates[i]) == UCOL_EQUAL;
        const bool tiedAfter =
            i + 1 < candidates.size() && cmp(candidates[i], candidates[i + 1]) == UCOL_EQUAL;
        if (!tiedBefore && !tiedAfter)
            ranks[candidates[i]] = next++;
    }
    return ranks;
}

} // namespace

void Collation::Closer::operator()(UCollator* c) const {
    ucol_close(c);
}

Collation::Collation()
    : full_(makeCollator(UCOL_TERTIARY)), caseless_(makeCollator(UCOL_SECONDARY)),
      primary_(makeCollator(UCOL_PRIMARY)) {}

Collation::~Collation() = default;

const std::array<std::uint8_t, 128>& Collation::plainRanks() const {
    // Threads that arrive during the first call wait for it to finish; afterwards the table no
    // longer changes, so the returned reference can be read without a lock.
    std::call_once(ranksMade_, [this] { plainRanks_ = plainRanksOf(full_.get(), primary_.get()); });
    return plainRanks_;
}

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
    // ICU returns the full size needed, terminator included, even when the buffer is too small. A
    // text of 10 units starts with 56 bytes; if its key needs 70, the second call fills 70 and 69
    // are kept.
    if (n > key.size()) {
        key.resize(n);
        n = ucol_getSortKey(full_.get(), u16(text), static_cast<int32_t>(text.size()),
                            reinterpret_cast<uint8_t*>(key.data()), n);
    }
    key.resize(n > 0 ? n - 1 : 0); // drop the terminating zero
    return key;
}

} // namespace table
