/*
 * Fixes the names and column layouts of the program's own tables in one place, as plain lists
 * built anew on each call.
 */
#include "listings/program_tables.h"

namespace listings {

using table::Column;

QStringList dictionaryNames() {
    return {QStringLiteral("kls"),      QStringLiteral("pols"), QStringLiteral("ratas"),
            QStringLiteral("obiektys"), QStringLiteral("pojs"), QStringLiteral("wsps"),
            QStringLiteral("znizkis")};
}

// Length and decimals are numeric here, unlike in the layout of dane_ex below, where they are
// text; values carried from one to the other need converting.
std::vector<Column> dictionaryColumns() {
    return {Column::character(QStringLiteral("opis"), 40),
            Column::character(QStringLiteral("baza"), 10),
            Column::character(QStringLiteral("field_name"), 10),
            Column::character(QStringLiteral("field_type"), 1),
            Column::numeric(QStringLiteral("field_len"), 3, 0),
            Column::numeric(QStringLiteral("field_dec"), 2, 0)};
}

// The length takes two characters, so 99 is the largest that fits, against 999 in a dictionary.
std::vector<Column> daneExColumns() {
    return {Column::character(QStringLiteral("opis"), 40),
            Column::character(QStringLiteral("baza"), 10),
            Column::character(QStringLiteral("pole"), 10),
            Column::character(QStringLiteral("typ_pola"), 1),
            Column::character(QStringLiteral("dl"), 2),
            Column::character(QStringLiteral("dec"), 2)};
}

// The title is limited to 60 characters, while the memo columns have no fixed width.
std::vector<Column> szablonColumns() {
    return {
        Column::numeric(QStringLiteral("nr"), 6, 0), Column::character(QStringLiteral("tytul"), 60),
        Column::memo(QStringLiteral("dd")),          Column::memo(QStringLiteral("pole")),
        Column::memo(QStringLiteral("znak")),        Column::memo(QStringLiteral("wart")),
        Column::memo(QStringLiteral("logicz"))};
}

} // namespace listings
