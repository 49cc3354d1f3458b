/*
 * Gives a table clipboard copy and text search over the cells it shows. Both take rows and columns
 * from the headers' visual order and text from cellText, so a search matches the same words that a
 * copy would hold, those for check boxes included. An event filter on the grid claims the keys and
 * calls copy, find or findAgain. The search text is kept between calls, while the position is
 * simply the grid's current cell, so a search goes on from the last hit or from wherever the user
 * has moved since.
 */
#include "platform/ui/widgets/grid_keys.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <set>

namespace ui {

namespace {

// The model's rows or columns in the order the grid shows them, hidden ones left out.
std::vector<int> shownSections(const QHeaderView* header) {
    std::vector<int> sections;
    // Moved sections keep their model number, so visual positions are walked and mapped back: with
    // the last of three columns dragged to the front the result is 2, 0, 1.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            sections.push_back(logical);
    }
    return sections;
}

std::vector<int> shownColumns(const QTableView& grid) {
    return shownSections(grid.horizontalHeader());
}

std::vector<int> shownRows(const QTableView& grid) {
    return shownSections(grid.verticalHeader());
}

QString cellText(const QModelIndex& index) {
    const QVariant check = index.data(Qt::CheckStateRole);
    QString text = index.data(Qt::DisplayRole).toString();
    // The check state speaks only for a cell without text; a partially checked box reads as FAŁSZ.
    if (text.isEmpty() && check.isValid())
        return check.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("PRAWDA")
                                                            : QStringLiteral("FAŁSZ");
    // A tab or a line break inside a cell would part it in the spreadsheet.
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

} // namespace

QString selectedCellsText(const QTableView& grid) {
    const QAbstractItemModel* model = grid.model();
    const QItemSelectionModel* selection = grid.selectionModel();
    if (!model || !selection)
        return {};
    std::set<std::pair<int, int>> chosen;
    for (const QModelIndex& index : selection->selectedIndexes())
        chosen.emplace(index.row(), index.column());
    if (chosen.empty() && grid.currentIndex().isValid())
        chosen.emplace(grid.currentIndex().row(), grid.currentIndex().column());
    if (chosen.empty())
        return {};
    // Cells (0,1) and (2,3) give rows 0 and 2 and columns 1 and 3. The text is then two lines of
    // two cells, with the second cell of the first line and the first cell of the second line left
    // empty.
    std::set<int> rowsIn, columnsIn;
    for (const auto& [row, column] : chosen) {
        rowsIn.insert(row);
        columnsIn.insert(column);
    }
    std::vector<int> columns = shownColumns(grid);
    std::erase_if(columns, [&](int c) { return !columnsIn.count(c); });
    QStringList lines;
    for (const int row : shownRows(grid)) {
        if (!rowsIn.count(row))
            continue;
        QStringList cells;
        for (const int column : columns)
            cells << (chosen.count({row, column}) ? cellText(model->index(row, column))
                                                  : QString());
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

QModelIndex findInGrid(const QTableView& grid, const QString& text, const QModelIndex& from,
                       bool backwards) {
    const QAbstractItemModel* model = grid.model();
    if (!model || text.isEmpty())
        return {};
    const std::vector<int> rows = shownRows(grid);
    const std::vector<int> columns = shownColumns(grid);
    // Signed, because the search position may start at -1 and goes below zero when stepping back.
    const auto cells = static_cast<qsizetype>(rows.size() * columns.size());
    if (cells == 0)
        return {};
    // The position of `from` among the cells in reading order; -1 before the first.
    qsizetype start = backwards ? cells : -1;
    if (from.isValid()) {
        // Positions count shown cells, not model numbers: with 4 shown columns, the third shown
        // row and second shown column make 2 * 4 + 1 = 9. If the cell's row or column is hidden,
        // the search begins at the end of the grid it would without a cell.
        const auto r = std::find(rows.begin(), rows.end(), from.row());
        const auto c = std::find(columns.begin(), columns.end(), from.column());
        if (r != rows.end() && c != columns.end())
            start =
                (r - rows.begin()) * static_cast<qsizetype>(columns.size()) + (c - columns.begin());
    }
    // Steps run from 1 up to the number of cells, so the starting cell is looked at last and a
    // text held only there is still found.
    for (qsizetype step = 1; step <= cells; ++step) {
        // The remainder of a negative number is negative in C++, hence the added cells: one step
        // back from 0 among 12 gives -1, then 11.
        const qsizetype at = ((start + (backwards ? -step : step)) % cells + cells) % cells;
        const QModelIndex index = model->index(rows[static_cast<size_t>(at) / columns.size()],
                                               columns[static_cast<size_t>(at) % columns.size()]);
        if (cellText(index).contains(text, Qt::CaseInsensitive))
            return index;
    }
    return {};
}

const QString GridKeys::kFindTitle = QStringLiteral("Szukaj w tabeli");

Message GridKeys::notFound(const QString& text) {
    return {QStringLiteral("Nie znaleziono tekstu \"%1\".\t").arg(text), kFindTitle,
            Icon::Information, Buttons::Ok};
}

GridKeys* GridKeys::attach(QTableView* grid, Dialogs& dialogs) {
    return new GridKeys(grid, dialogs);
}

// The dialogs are held by reference and must outlive this object, which the grid destroys as its
// child.
GridKeys::GridKeys(QTableView* grid, Dialogs& dialogs)
    : QObject(grid), grid_(grid), dialogs_(dialogs) {
    setObjectName(QStringLiteral("gridKeys"));
    grid->installEventFilter(this);
}

// Standard sequences are compared instead of fixed keys, so the platform's own bindings for these
// actions count.
bool GridKeys::handles(const QKeyEvent& key) const {
    return key.matches(QKeySequence::Copy) || key.matches(QKeySequence::Find) ||
           key.matches(QKeySequence::FindNext) || key.matches(QKeySequence::FindPrevious);
}

bool GridKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched != grid_ ||
        (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // False lets the grid handle other keys, such as the arrows, in its usual way.
    if (!handles(*key))
        return false;
    // Nothing is run at this stage: the accepted override is followed by a KeyPress, and only that
    // one acts.
    if (event->type() == QEvent::ShortcutOverride) {
        // The key comes to the grid instead of starting the window's shortcut.
        event->accept();
        return true;
    }
    if (key->matches(QKeySequence::Copy))
        copy();
    else if (key->matches(QKeySequence::Find))
        find();
    else
        findAgain(key->matches(QKeySequence::FindPrevious));
    return true;
}

void GridKeys::copy() {
    const QString text = selectedCellsText(*grid_);
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void GridKeys::find() {
    // The last text is proposed again; a cancel or an empty answer keeps it for the next search.
    const auto typed = dialogs_.prompt({QStringLiteral("Podaj szukany tekst:"), kFindTitle, text_});
    if (!typed || typed->isEmpty())
        return;
    text_ = *typed;
    findAgain(false);
}

void GridKeys::findAgain(bool backwards) {
    // Without a text yet, the user is asked first, and that search runs forward even if a backward
    // one was wanted. find comes back here only with a text that is not empty, so the two cannot
    // call each other endlessly.
    if (text_.isEmpty()) {
        find();
        return;
    }
    const QModelIndex found = findInGrid(*grid_, text_, grid_->currentIndex(), backwards);
    if (!found.isValid()) {
        dialogs_.message(notFound(text_));
        grid_->setFocus();
        return;
    }
    // The hit becomes the current cell, which is where the next search starts from.
    grid_->setCurrentIndex(found);
    grid_->scrollTo(found);
    grid_->setFocus();
}

} // namespace ui
