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
