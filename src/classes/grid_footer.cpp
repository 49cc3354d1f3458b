/*
 * Keeps a second, one-row table aligned under a source grid and fills it with column totals.
 * attachToGrid() must come first: it stores the source, copies its look and makes the connections
 * that call follow() when columns change. follow() copies widths, order and scroll position and
 * calls place() for the geometry. calcTotal() is separate and is not triggered by data changes, so
 * the caller repeats it when the figures change.
 */
#include "classes/grid_footer.h"

#include "classes/work_table_model.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>

namespace classes {

namespace {

// Turns a position counted from 0 into a name counted from 1: column 0 is "column1".
QString columnName(int column) {
    return QStringLiteral("column%1").arg(column + 1);
}

} // namespace

GridFooter::GridFooter(QWidget* parent) : QTableView(parent), model_(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("gridfooter"));
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus); // the keyboard never enters the footer
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The source gets the same mode on attaching, so one scroll value means the same offset in
    // both grids.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    hide();
}

void GridFooter::attachToGrid(QTableView* source) {
    // Without a grid or its model there are no columns to copy; the footer stays as it was, hidden
    // if it has not been attached yet.
    if (!source || !source->model())
        return;
    // Look and column count are taken over on each call, but the connections are made once;
    // repeating them would run the handlers several times per change.
    const bool first = source_ == nullptr;
    source_ = source;
    setFont(source->font());
    setPalette(source->palette());
    setShowGrid(source->showGrid());
    setGridStyle(source->gridStyle());
    model_->setRowCount(1);
    model_->setColumnCount(source->model()->columnCount());
    verticalHeader()->setDefaultSectionSize(source->verticalHeader()->defaultSectionSize());
    if (first) {
        source->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The footer takes the grid's horizontal scroll bar, the grid keeps its vertical one.
        source->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QHeaderView* h = source->horizontalHeader();
        connect(h, &QHeaderView::sectionResized, this, [this] { follow(); });
        connect(h, &QHeaderView::sectionMoved, this, [this] { follow(); });
        connect(source->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
                [this] { follow(); });
        // The two scroll bars drive each other. When the user drags the footer's bar to 40,
        // `syncing_` is set while the source moves, so the source's own signal is not sent back.
        // Without it a source that can scroll to 30 at most would pull the footer back to 30.
        connect(source->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
            if (!syncing_)
                horizontalScrollBar()->setValue(v);
        });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
            syncing_ = true;
            source_->horizontalScrollBar()->setValue(v);
            syncing_ = false;
        });
        connect(source->model(), &QAbstractItemModel::modelReset, this, [this] { follow(); });
        source->installEventFilter(this);
    }
    show();
    follow();
}

void GridFooter::follow() {
    if (!source_)
        return;
    QHeaderView* from = source_->horizontalHeader();
    QHeaderView* to = horizontalHeader();
    // The footer's column count dates from the last attachToGrid(), so the source may have more or
    // fewer columns by now.
    const int n = std::min(from->count(), to->count());
    for (int c = 0; c < n; ++c) {
        to->resizeSection(c, from->sectionSize(c));
        // Every footer column takes the order of the source column at the same position.
        const int visual = from->visualIndex(c);
        // moveSection() works with visual positions, so the present place of column `c` is looked
        // up first. With the source showing columns 2, 0, 1, the footer goes from 0, 1, 2 to 1, 0,
        // 2, then 0, 2, 1 and finally 2, 0, 1.
        if (to->visualIndex(c) != visual)
            to->moveSection(to->visualIndex(c), visual);
    }
    place();
    // Set last, because the range of the bar depends on the column widths and the viewport set
    // above, and a value beyond the range would be cut.
    horizontalScrollBar()->setValue(source_->horizontalScrollBar()->value());
}

// Sets the footer directly below the source at the same width. The coordinates are those of the
// source within its parent, so both widgets need the same parent. The height is one row, the
// scroll bar and both frame edges: 19 + 16 + 2 = 37 for a frame 1 pixel wide.
void GridFooter::place() {
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int bar = horizontalScrollBar()->sizeHint().height();
    const int frame = 2 * frameWidth();
    // Left of the footer's first column lies the width of the grid's row headings.
    setViewportMargins(
        source_->verticalHeader()->isVisible() ? source_->verticalHeader()->width() : 0, 0, 0, 0);
    setGeometry(source_->x(), source_->y() + source_->height(), source_->width(),
                rowHeight + bar + frame);
}

// Watches without consuming: the source still handles its own event. Moving or resizing the grid
// leaves its columns alone, so place() is enough.
bool GridFooter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == source_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QTableView::eventFilter(watched, event);
}

void GridFooter::calcTotal() {
    if (!source_)
        return;
    const table::WorkTable* t = cSourceGrdAlias;
    if (!t) {
        if (auto* m = qobject_cast<WorkTableModel*>(source_->model()))
            t = &m->table();
    }
    // New items replace and delete the old ones, so text, alignment and font of an earlier
    // calculation do not linger.
    for (int c = 0; c < model_->columnCount(); ++c)
        model_->setItem(0, c, new QStandardItem());
    const QString label =
        cTotalLabelExpression.isEmpty() ? QStringLiteral("TOTAL") : cTotalLabelExpression;
    // The label is written before the sums, so a column that is both labelled and totalled ends up
    // showing its total. It also appears when there is nothing to sum.
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (columnName(c).compare(cColWithLabel, Qt::CaseInsensitive) == 0)
            model_->item(0, c)->setText(label);
    }
    if (!t || cSumColumns.isEmpty())
        return;
    for (const QString& name : cSumColumns) {
        // Both counts limit the search, as the table may be narrower than the grid; a name that
        // matches no column is passed over. Position `c` is used for grid and table alike, so "
        // Column3 " totals the table's column with index 2.
        for (int c = 0; c < model_->columnCount() && c < t->columnCount(); ++c) {
            if (columnName(c).compare(name.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            const double total = t->sum(c);
            QStandardItem* item = model_->item(0, c);
            item->setText(displayText(t->column(c), table::Value::number(total)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    for (int c = 0; c < model_->columnCount(); ++c) {
        QFont f = font();
        f.setBold(true);
        model_->item(0, c)->setFont(f);
    }
}

QString GridFooter::shownText(int column) const {
    // There is no item before the first calcTotal() or for a column out of range; both give an
    // empty string.
    const QStandardItem* item = model_->item(0, column);
    return item ? item->text() : QString();
}

} // namespace classes
