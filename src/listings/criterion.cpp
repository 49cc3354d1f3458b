/*
 * Decides whether a value from a row meets one criterion. Both satisfies overloads end in the same
 * switch on the criterion's type, where a value of the wrong kind fails for every sign, so a Null
 * fails even "#". Ordering comparisons are reduced to a number below, at or above zero, which
 * holds turns into the answer for the sign.
 */
#include "listings/criterion.h"

#include <QStringList>

namespace listings {

namespace {

bool holds(Sign s, int cmp) {
    switch (s) {
    case Sign::Equal:
        return cmp == 0;
    case Sign::NotEqual:
        return cmp != 0;
    case Sign::GreaterEqual:
        return cmp >= 0;
    case Sign::LessEqual:
        return cmp <= 0;
    case Sign::Greater:
        return cmp > 0;
    case Sign::Less:
        return cmp < 0;
    }
    return false;
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// UTF-8 never makes one character's bytes a prefix of another's, so agreeing over the
// shorter length in bytes is agreeing over it in characters.
bool agree(std::string_view a, std::string_view b) {
    return a.size() <= b.size() ? b.substr(0, a.size()) == a : a.substr(0, b.size()) == b;
}

} // namespace

QStringList signTexts() {
    return {QStringLiteral("="),  QStringLiteral("#"), QStringLiteral(">="),
            QStringLiteral("<="), QStringLiteral(">"), QStringLiteral("<")};
}

std::optional<Sign> signOf(QStringView text) {
    const QStringView t = text.trimmed();
    // This array runs parallel to signTexts: the position of a matched text picks the sign, so
    // both lists must change together.
    const Sign all[] = {Sign::Equal,     Sign::NotEqual, Sign::GreaterEqual,
                        Sign::LessEqual, Sign::Greater,  Sign::Less};
    const QStringList texts = signTexts();
    for (int i = 0; i < texts.size(); ++i) {
        if (t == texts[i])
            return all[i];
    }
    return std::nullopt;
}

bool satisfies(const Criterion& c, const Cell& value, const table::Collation& collation) {
    return satisfies(c, value.kind, value.text, value.number, collation);
}

bool satisfies(const Criterion& c, Cell::Kind kind, std::string_view text, double number,
               const table::Collation& collation) {
    switch (c.type) {
    case CriterionType::Text: {
        if (kind != Cell::Kind::Text)
            return false;
        // The padding still counts here: a stored "Ala  " agrees with "Al" over two bytes, but not
        // with "Ala Kot", where its fifth byte is a blank against "K".
        if (c.sign == Sign::Equal)
            return agree(text, c.text);
        if (c.sign == Sign::NotEqual)
            return !agree(text, c.text);
        std::string_view v = trimEnd(text);
        QString left = QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
        return holds(c.sign, collation.compare(left, c.collated));
    }
    case CriterionType::Number: {
        if (kind != Cell::Kind::Number)
            return false;
        return holds(c.sign, number < c.number ? -1 : (c.number < number ? 1 : 0));
    }
    case CriterionType::Date: {
        if (kind != Cell::Kind::Text)
            return false;
        // YYYYMMDD text sorts byte by byte in date order, so "20240131" comes before "20240201"
        // without being parsed.
        int cmp = text.compare(c.text);
        return holds(c.sign, cmp < 0 ? -1 : (cmp > 0 ? 1 : 0));
    }
    }
    return false;
}

} // namespace listings
