#pragma once

#include "platform/table/collation.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace table {

// The settings every window and routine works under: dates dd-mm-yyyy, decimal comma,
// Polish collation, text equality as prefix comparison, deleted rows hidden, tables shared.
// They are fixed; the object is what the code asks, so no part hard-codes its own variant.
class Environment {
public:
    Environment();

    // "31-12-2010"; an empty date gives the blank date text.
    static QString formatDate(const QDate& date);
    static QString blankDateText() { return QStringLiteral("  -  -    "); }
    // Reads dd-mm-yyyy. Empty text or the blank date text reads as an empty date (a null
    // QDate inside the optional); anything else that is not a date gives nothing.
    static std::optional<QDate> parseDate(QStringView text);
    // Reads a date as people type it into a date box: dd-mm-yyyy, or day, month and year
    // parted twice by the same '-', '.', '/' or blank (1-1-2024, 01.01.2024, 1/1/24), or run
    // together as ddmmyyyy or ddmmyy. A two-digit year is the year of the century that lies
    // from 80 years before thisYear to 19 years after it (in 2026: 46 is 1946, 45 is 2045), so
    // both a client's birth and a policy's end read as meant. Empty text reads as an empty
    // date; anything else that is not a date gives nothing.
    static std::optional<QDate> parseTypedDate(QStringView text, int thisYear);
    // The same, this year taken from the clock.
    static std::optional<QDate> parseTypedDate(QStringView text);
    // The years a two-digit year may stand for, relative to this year.
    static constexpr int kTwoDigitYearsBack = 80;
    static constexpr int kTwoDigitYearsAhead = 19;

    // A number with the decimal comma and the given decimals, right-aligned in width
    // characters when width is larger than the text (never cut).
    static QString formatNumber(double value, int decimals, int width = 0);
    // Reads a number typed with a comma or a point; blanks around it are allowed.
    static std::optional<double> parseNumber(QStringView text);

    // Text equality of the environment: a field equals a code when it begins with it.
    static bool textEquals(QStringView field, QStringView code) { return field.startsWith(code); }

    static constexpr bool deletedRowsHidden() { return true; }
    static constexpr bool tablesShared() { return true; }
    static constexpr bool confirmOverwrite() { return false; }

    const Collation& collation() const { return *collation_; }
    std::shared_ptr<const Collation> sharedCollation() const { return collation_; }

private:
    std::shared_ptr<const Collation> collation_;
};

} // namespace table
