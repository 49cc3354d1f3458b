#pragma once

#include "platform/table/work_table.h"

#include <QString>
#include <optional>
#include <vector>

namespace listings {

// Sets the parenthesis marks of the criteria: when a criterion and the next one name the same
// table and column, `naw1` of the first becomes "(" and `naw2` of the next ")"; every other
// mark is cleared. Three criteria a, b, c on one column joined by OR read (a OR (b) OR c).
void markParentheses(table::WorkTable& wybor);

// The condition of the criteria, read from their marks and logical operators, AND binding
// more strongly than OR. Leaves are rows of `wybor`.
struct CondNode {
    enum class Kind { Leaf, And, Or };
    Kind kind = Kind::Leaf;
    int row = -1;
    std::vector<CondNode> parts;

    // E.g. "((0 AND 1) OR 2)": rows and operators, every group in parentheses.
    QString describe() const;
};

// Nothing without criteria. Every criterion but the last must have AND or OR (the run checks
// that first); a criterion's own operator after the last is ignored.
std::optional<CondNode> buildCondition(const table::WorkTable& wybor);

// The operator of a criterion: "AND", "OR", or empty for anything else.
QString logicalOperator(const table::WorkTable& wybor, int row);

} // namespace listings
