#include "stats/group_sums.h"

#include <array>
#include <gtest/gtest.h>

using table::Column;
using table::Value;

namespace {

// Many rows, so the sums are taken in stretches side by side: every figure must be what a
// walk over the rows one by one gives, whatever the stretches.
table::WorkTable manyRows(int count) {
    table::WorkTable t(QStringLiteral("pol2"),
                       {Column::character("tu", 3), Column::character("rodz", 6),
                        Column::date("sdata"), Column::numeric("przyp", 12, 2),
                        Column::numeric("ink0", 12, 2)});
    const std::array<QString, 4> companies = {"ABC", "ABD", "XYZ", "AB "};
    const std::array<QString, 3> kinds = {"101001", "301001", "201002"};
    for (int r = 0; r < count; ++r)
        t.appendRow({Value::text(companies[static_cast<size_t>(r % 4)]),
                     Value::text(kinds[static_cast<size_t>(r % 3)]),
                     r % 11 == 0 ? Value::emptyDate() : Value::date(QDate(2024, 1 + r % 12, 1)),
                     Value::number((r % 997) / 100.0), Value::number(-(r % 13) / 100.0)});
    return t;
}

} // namespace

TEST(GroupSums, manyRowsGiveTheSumsOfARowByRowWalk) {
    const int n = 120001;
    const table::WorkTable rows = manyRows(n);
    // "AB" takes the rows of ABC, ABD and "AB "; "ABC" only its own; "QQQ" none.
    const std::vector<QString> codes = {"AB", "ABC", "QQQ"};
    const stats::GroupSums sums({{&rows, "przyp", "ink0"}}, "tu", codes,
                                stats::Buckets{true, 12, QDate(2024, 1, 1)});

    struct Expected {
        std::int64_t przyp = 0, ink0 = 0;
        int count = 0;
    };
    Expected want[3][2][12] = {};
    for (int r = 0; r < n; ++r) {
        if (r % 11 == 0)
            continue;                        // no date: in no month
        const int part = r % 3 == 1 ? 1 : 0; // 301001 is not motor
        const int month = r % 12;
        for (int g : {0, 1}) {
            if (g == 1 && r % 4 != 0)
                continue;
            if (g == 0 && r % 4 == 2)
                continue; // XYZ
            Expected& e = want[g][part][month];
            e.przyp += r % 997;
            e.ink0 -= r % 13;
            ++e.count;
        }
    }
    for (int g = 0; g < 3; ++g) {
        for (int part = 0; part < 2; ++part) {
            for (int month = 0; month < 12; ++month) {
                const Expected& e = want[g][part][month];
                SCOPED_TRACE(testing::Message() << g << " " << part << " " << month);
                EXPECT_EQ(sums.count(g, part, month), e.count);
                EXPECT_DOUBLE_EQ(sums.przyp(g, part, month), static_cast<double>(e.przyp) / 100);
                EXPECT_DOUBLE_EQ(sums.ink0(g, part, month), static_cast<double>(e.ink0) / 100);
            }
        }
    }
    EXPECT_GT(sums.count(0, 0, 0), 0);
}
