#pragma once

#include "platform/ui/dialogs.h"

#include <QObject>
#include <QString>

class QKeyEvent;
class QModelIndex;
class QTableView;

namespace ui {

// The selected cells as a spreadsheet takes them from the clipboard: one line per row and a
// tab between cells, rows and columns in the grid's order, hidden columns left out; each cell
// as the grid shows it (numbers with their decimal comma), a check box as PRAWDA or FAŁSZ.
// Of cells selected apart, the rows and columns that hold one, the cells not selected empty;
// without a selection, the current cell.
QString selectedCellsText(const QTableView& grid);

// The next cell after `from` (the first cell when it is invalid), row by row in the grid's
// order, whose shown text holds `text` in any case, round to the start once; invalid when no
// cell does.
QModelIndex findInGrid(const QTableView& grid, const QString& text, const QModelIndex& from,
                       bool backwards = false);

// The keys of a grid: Ctrl+C copies the selected cells, Ctrl+F asks for a text and goes to the
// next cell holding it, F3 and Shift+F3 find it again forward and back. While the grid has the
// focus they are its own, ahead of the window's shortcuts of the same keys. Owned by the grid.
class GridKeys : public QObject {
    Q_OBJECT
public:
    static GridKeys* attach(QTableView* grid, Dialogs& dialogs);

    void copy();
    void find();
    void findAgain(bool backwards);

    static const QString kFindTitle;
    static Message notFound(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GridKeys(QTableView* grid, Dialogs& dialogs);
    bool handles(const QKeyEvent& key) const;

    QTableView* grid_;
    Dialogs& dialogs_;
    QString text_;
};

} // namespace ui
