#pragma once

#include "data/program.h"
#include "listings/listing_state.h"
#include "listings/output_delivery.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class GridSortProxy;
}

namespace classes {
class GridFooter;
class WorkTableModel;
} // namespace classes

namespace listings {

// The preview `form1`: the editable grid over the run's result with the totals footer, and
// the buttons sending the (edited) rows on. Controls by name: grid1, gridfooter, Command1
// "Excel", Command2 "Word", Command3 "Korespondencja Word", Label1, Check1 "Arkusz
// sformatowany", Check2 "Arkusz niesformatowany (szybciej)", Command4 "Dodaj", Command5 "Usuń",
// Command6 "Przelicz Sumy".
class Form1 : public QDialog {
    Q_OBJECT
public:
    // Sets `docwyb` and `docnaz`, showing the fields a letter may use.
    using DocumentChooser = std::function<void(data::Program&, const MergeFields&, QWidget*)>;

    Form1(ListingState& state, data::Program& program, ui::Dialogs& dialogs, ui::FileOpener& opener,
          DocumentChooser chooseDocument, QWidget* parent = nullptr);
    ~Form1() override;

    // The widths of the sizing rule for columns `columnsWidth` pixels wide in all.
    struct Widths {
        int grid;
        int window;
    };
    static Widths sizing(int columnsWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Whether the output takes the rows as they are now; a box says why not.
    bool takes(OutputKind kind);
    // "Excel", "Word" and "Korespondencja Word": the rows as they are now.
    void send(OutputKind kind);
    OutputJob job();
    // The run's result that the grid shows and edits.
    table::WorkTable& result() { return *state_.lastRun().result; }
    void addRow();
    void removeRow();
    // The totals computed again, their columns widened to show them.
    void recomputeTotals();
    void fitTotals();
    int controls(int top, int width, bool place);
    int controlsWidth() const;
    // The height of all but the grid in a window `width` wide.
    int chromeHeight(int width);
    void arrange();
    template <typename Action>
    void keepingRow(Action action);

    ListingState& state_;
    data::Program& program_;
    ui::Dialogs& dialogs_;
    OutputHost host_;
    classes::WorkTableModel* model_;
    ui::GridSortProxy* view_; // the rows in the order chosen by a heading
    QTableView* grid_;
    classes::GridFooter* footer_;
    QCheckBox* check1_;
    QCheckBox* check2_;
    QLabel* label1_;
    std::vector<QWidget*> sendButtons_; // "Excel", "Word", "Korespondencja Word"
    std::vector<QWidget*> rowButtons_;  // "Dodaj", "Usuń", "Przelicz Sumy"
    int rightGap_ = 0;                  // right of the grid: kept as the window is resized
};

} // namespace listings
