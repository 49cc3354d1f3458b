#pragma once

#include "platform/table/dbf_reader.h"
#include "platform/table/work_table.h"
#include "stats/collection_rows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace stats {

// How a group's rows are split before they are summed.
struct Buckets {
    bool split = false; // motor rows (kind code "10..." or "20...") apart from the others
    int months = 0;     // > 0: one bucket per calendar month from firstMonth on
    QDate firstMonth;
};

// Rows to sum: a work table and its premium and collection columns (empty: the table holds no
// such figure, it counts as 0). Or, with `records` set instead of a table, the records of that
// table that satisfy `where`, read where they are summed: przyp and ink0 then name its fields,
// and with `distinctBy` only the first record in file order of each combination of those
// fields' stored texts is a row. Or, with `collected` set instead, those rows (przyp and ink0
// then name nothing).
struct SumSource {
    const table::WorkTable* table;
    QString przyp;
    QString ink0;
    const table::DbfReader* records = nullptr;
    table::Condition where = {};
    std::shared_ptr<const table::Collation> collation = {};
    QStringList distinctBy = {};
    const CollectionRows* collected = nullptr;
};

// The figures of every group over a period's rows, taken in one pass over them: a row belongs
// to each group whose code its code field begins with. Amounts are summed exactly in the
// columns' smallest unit, so a sum is the same whatever the order of the rows.
class GroupSums {
public:
    GroupSums(const std::vector<SumSource>& rows, const QString& codeField,
              const std::vector<QString>& groupCodes, const Buckets& buckets);

    // part: 0 for all rows (or the motor rows when split), 1 for the other rows;
    // month: 0-based month when broken down by months, else 0.
    double przyp(int group, int part = 0, int month = 0) const;
    double ink0(int group, int part = 0, int month = 0) const;
    int count(int group, int part = 0, int month = 0) const;

    // One bucket's figures, amounts in the smallest unit.
    struct Figures {
        std::int64_t przyp = 0;
        std::int64_t ink0 = 0;
        int count = 0;
    };

private:
    const Figures& at(int group, int part, int month) const;
    void add(const SumSource& source, const QString& codeField, const Buckets& buckets);
    void addRecords(const SumSource& source, const QString& codeField, const Buckets& buckets);
    void addCollected(const CollectionRows& rows, const Buckets& buckets);
    // Stretches of [0, count) summed side by side, each into figures of its own, then added up.
    template <class F>
    void inStretches(std::int64_t count, std::int64_t from, const F& sum);
    // The same in pieces taken by the threads one after another.
    template <class F>
    void inPieces(std::int64_t count, std::int64_t from, const F& sum);

    int parts_ = 1;
    int months_ = 1;
    int scaleDecimals_ = 0;
    double scale_ = 1; // 10^scaleDecimals_
    std::vector<Figures> figures_;
    // The distinct group codes and the groups of each.
    std::vector<QString> codes_;
    std::vector<std::vector<int>> groupsByCode_;
    int firstMonth_ = 0;
};

} // namespace stats
