#pragma once

#include "platform/table/collation.h"
#include "platform/table/condition.h"
#include "platform/table/value.h"

#include <QByteArray>
#include <functional>
#include <vector>

namespace table {

class DbfReader;
class WorkTable;

// A condition resolved against one table's fields, ready to be evaluated many times.
struct PredicateNode {
    Condition::Kind kind = Condition::Kind::Always;
    int field = -1;
    Compare op = Compare::Equal;
    QString text;
    double number = 0;
    QDate from, to;
    std::vector<PredicateNode> parts;

    // Fast paths over a DBF record's stored bytes.
    enum class Raw { None, Prefix, Never, Dates } raw = Raw::None;
    QByteArray bytes;               // encoded prefix
    char low[8] = {}, high[8] = {}; // YYYYMMDD bounds (Dates)
    bool hasLow = false, hasHigh = false, lowInclusive = true, highInclusive = true;
};

// Resolves field names to positions; throws TableError for a field the table lacks.
using FieldResolver = std::function<int(const QString&)>;
PredicateNode resolveCondition(const Condition& c, const FieldResolver& resolve);

// Evaluates a leaf against one value.
bool matchesValue(const PredicateNode& node, const Value& v, const Collation& collation);

// A condition over the records of a DBF table, evaluated on their stored bytes where it can
// (prefix codes, date ranges), so rows that fail are never decoded.
class RecordPredicate {
public:
    RecordPredicate(const Condition& c, const DbfReader& reader, const Collation& collation);
    bool operator()(const char* record) const { return eval(root_, record); }
    // Whether evaluating it may read a memo field: such reads share the reader's memo file,
    // so the records are then tested on one thread.
    bool readsMemo() const;

private:
    bool eval(const PredicateNode& n, const char* record) const;
    PredicateNode root_;
    const DbfReader* reader_;
    const Collation* collation_;
};

// A resolved condition evaluated on one row of a work table.
bool evaluateRow(const PredicateNode& node, const WorkTable& table, int row,
                 const Collation& collation);

// A condition over the rows of a work table.
class RowPredicate {
public:
    RowPredicate(const Condition& c, const WorkTable& table, const Collation& collation);
    bool operator()(int row) const { return evaluateRow(root_, *table_, row, *collation_); }

private:
    PredicateNode root_;
    const WorkTable* table_;
    const Collation* collation_;
};

} // namespace table
