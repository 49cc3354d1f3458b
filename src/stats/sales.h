#pragma once

#include "platform/table/collation.h"
#include "platform/table/work_table.h"
#include "stats/criteria.h"

#include <QString>
#include <memory>
#include <vector>

namespace stats {

inline constexpr int kLegendWidth = 30;
inline constexpr int kSliceColor = 0x00FF4040; // RGB(64,64,255) as the chart stores it
inline constexpr int kMaxValueColumns = 99;

// One value column of `sales`: numeric, its width (decimal point included) and decimals.
struct ValueColumn {
    int width = 12;
    int decimals = 2;
    bool nullable = true;
};

// `sales`: the value columns Chart1, Chart2 ... in order, then Legend (character 30), Detach
// (logical), Color (integer) and Hide_Slice (logical).
table::WorkTable makeSales(const std::vector<ValueColumn>& valueColumns,
                           std::shared_ptr<const table::Collation> collation);

// Appends a group's row: its values (in value-column order), its label, Detach false, Color
// RGB(64,64,255) and Hide_Slice false.
void appendSalesRow(table::WorkTable& sales, const std::vector<double>& values,
                    const QString& legend);

// A group's code (the front of its name) and its label on the chart: kinds their name (their
// bare code in a comparison), agents the first 20 characters of the name, companies the code.
QString groupCode(const table::WorkTable& xx, int row, Grouping grouping);
QString groupLabel(const table::WorkTable& xx, int row, Grouping grouping, bool comparison);
std::vector<QString> groupCodes(const table::WorkTable& xx, Grouping grouping);

// The field of a period row that names its group: rodz, agent or tu.
QString groupCodeField(Grouping grouping);

} // namespace stats
