#pragma once

#include "platform/table/collation.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace listings {

// The comparison signs of the sign picker, in its order.
enum class Sign { Equal, NotEqual, GreaterEqual, LessEqual, Greater, Less };
QStringList signTexts();                      // "=", "#", ">=", "<=", ">", "<"
std::optional<Sign> signOf(QStringView text); // trimmed; nothing for any other text

enum class CriterionType { Text, Number, Date };

// A value as the listing query holds it: text in UTF-8 as stored (padded to its width),
// numbers as numbers (a blank number is 0), dates as "YYYYMMDD" text ("" for an empty date,
// which comes before every date). Null: the row's table had no matching row.
struct Cell {
    enum class Kind : unsigned char { Null, Text, Number };
    Kind kind = Kind::Null;
    std::string text;
    double number = 0;

    static Cell null() { return {}; }
    static Cell ofText(std::string s) { return {Kind::Text, std::move(s), 0}; }
    static Cell ofNumber(double d) { return {Kind::Number, {}, d}; }
    bool isNull() const { return kind == Kind::Null; }
};

// One criterion ready for the query: the column it compares (the agency table's name and the
// column's name, both checked against the table file), its sign and its typed value.
struct Criterion {
    int row = -1; // its row in `wybor`
    QString opis; // its description, for messages
    QString baza; // agency table, lower case
    QString pole; // column name
    CriterionType type = CriterionType::Text;
    Sign sign = Sign::Equal;
    std::string
        text; // Text: the trimmed value (a single blank when empty), UTF-8; Date: YYYYMMDD or ""
    QString collated; // Text: the value without trailing blanks, for the ordering signs
    double number = 0;
};

// Whether a value satisfies a criterion. Text "=" holds when both agree over the length of the
// shorter one (a value equals every text it begins with); "#" where "=" does not; the other
// text signs compare under Polish collation without trailing blanks. A Null satisfies nothing.
bool satisfies(const Criterion& c, const Cell& value, const table::Collation& collation);
// The same for a value held elsewhere: its kind, its text (Text) or its number (Number).
bool satisfies(const Criterion& c, Cell::Kind kind, std::string_view text, double number,
               const table::Collation& collation);

} // namespace listings
