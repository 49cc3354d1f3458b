// The calendar's date as text.

#include "data/calendar_date.h"

#include <gtest/gtest.h>

namespace {

// Day and month take two places each, and the year takes four with leading zeros, so 812 gives
// "0812". An invalid date keeps the dots between blanks, so the length stays 10.
TEST(CalendarDate, DayAndMonthPaddedWithBlanks) {
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2008, 3, 5), " 5. 3.2008"},  {QDate(2010, 12, 31), "31.12.2010"},
        {QDate(2024, 10, 9), " 9.10.2024"}, {QDate(2001, 1, 10), "10. 1.2001"},
        {QDate(812, 6, 15), "15. 6.0812"},  {QDate(), "  .  .    "},
    };
    for (const auto& [date, text] : cases) {
        EXPECT_EQ(data::calendarDateText(date), QString::fromLatin1(text));
        EXPECT_EQ(data::calendarDateText(date).size(), 10);
    }
}

} // namespace
