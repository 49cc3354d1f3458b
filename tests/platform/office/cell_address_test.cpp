/*
 * Checks how zero-based column and row numbers become spreadsheet names, chiefly where the letters
 * roll over.
 */
#include "platform/office/cell_address.h"

#include <gtest/gtest.h>

namespace {

TEST(CellAddress, ColumnLettersCarryIntoSecondAndThirdLetters) {
    const struct {
        int column;
        const char* letters;
    } cases[] = {{0, "A"},   {1, "B"},   {25, "Z"},   {26, "AA"},  {27, "AB"},
                 {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& c : cases)
        EXPECT_EQ(office::columnName(c.column), QString::fromLatin1(c.letters)) << c.column;
    // The row comes first and also counts from 0: row 11, column 0 is A12.
    EXPECT_EQ(office::cellName(11, 0), QStringLiteral("A12"));
    EXPECT_EQ(office::cellName(2, 27), QStringLiteral("AB3"));
}

} // namespace
