/*
 * Sorts a table through a proxy, by typed values where the model gives them and by shown text
 * elsewhere. In lessThan the pinned rows are settled first and the rest is left to compare, which
 * chooses the comparison from the types of the two values. Dynamic sorting is off, so rows are put
 * in order by an explicit sort, from a heading or after a model reset.
 */
#include "platform/ui/widgets/grid_sort.h"

#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QTableView>

namespace ui {

namespace {

template <typename T>
int order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The value a cell sorts by; nothing for an empty cell.
QVariant sortValue(const QModelIndex& index) {
    QVariant value = index.data(kSortRole);
    if (!value.isValid()) {
        const QString shown = index.data(Qt::DisplayRole).toString();
        if (!shown.isEmpty())
            value = shown;
    }
    return value;
}

} // namespace

GridSortProxy::GridSortProxy(TextOrder order, QObject* parent)
    : QSortFilterProxyModel(parent), order_(std::move(order)) {
    // An edit must not carry its row away from under the user's hand.
    setDynamicSortFilter(false);
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        if (sortColumn() >= 0)
            sort(sortColumn(), sortOrder());
    });
}

bool GridSortProxy::pinned(const QModelIndex& index) const {
    // Rows are counted in the source model: of 10 rows with 1 pinned, only row 9 meets 9 >= 10 -
    // 1.
    return pinned_ > 0 && index.row() >= sourceModel()->rowCount(index.parent()) - pinned_;
}

int GridSortProxy::compare(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = sortValue(left);
    const QVariant b = sortValue(right);
    // An empty cell beside a filled one gives 0 - 1 = -1 and so comes first; two empty cells are
    // equal.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    const int type = a.typeId();
    if (type == b.typeId()) {
        switch (type) {
        case QMetaType::Double:
            return order(a.toDouble(), b.toDouble());
        case QMetaType::Int:
        case QMetaType::LongLong:
            return order(a.toLongLong(), b.toLongLong());
        case QMetaType::QDate:
            return order(a.toDate(), b.toDate());
        case QMetaType::QDateTime:
            return order(a.toDateTime(), b.toDateTime());
        case QMetaType::Bool:
            return int(a.toBool()) - int(b.toBool());
        default:
            break;
        }
    }
    // Text lands here, as do values of two different types and types without a case above.
    return order_(a.toString(), b.toString());
}

bool GridSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const bool l = pinned(left);
    const bool r = pinned(right);
    if (l != r) // pinned rows go last, also when the rows are sorted the other way round
        return sortOrder() == Qt::AscendingOrder ? r : l;
    // A descending sort puts the lesser row last, so the test is turned round to keep the model's
    // order: of pinned rows 8 and 9, row 9 then counts as less and stays at the bottom.
    if (l)
        return sortOrder() == Qt::AscendingOrder ? left.row() < right.row()
                                                 : left.row() > right.row();
    return compare(left, right) < 0;
}

GridSortProxy* sortByHeadings(QTableView* grid, QAbstractItemModel* model, TextOrder order) {
    auto* proxy = new GridSortProxy(std::move(order), grid);
    proxy->setSourceModel(model);
    grid->setModel(proxy);
    // The model's own order until a heading is clicked.
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator, so the -1 has to be set before
    // this call.
    grid->setSortingEnabled(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    return proxy;
}

} // namespace ui
