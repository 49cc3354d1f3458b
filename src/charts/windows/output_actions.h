#pragma once

#include "charts/export_table.h"
#include "charts/windows/chart_session.h"
#include "platform/ui/file_opener.h"

#include <functional>

namespace charts {

// What the table window of Command9 shows.
struct TableView {
    QString title; // the listing title
    QString cot;   // heading of the legend column
    ExportTable table;
};

// The actions of the chart window's output buttons, on the chart as it is at the press.
class OutputActions {
public:
    OutputActions(ChartSession& session, ui::FileOpener& opener);

    void htmlReport();       // Command6
    void wordDocument();     // Command7
    void copyToClipboard();  // Command5
    void savePicture();      // CmdSave
    void tableAndWorkbook(); // Command9
    void print();            // Command11

    void setOpener(ui::FileOpener& opener) { opener_ = &opener; }

    // Shows the table window and returns when it is closed; the window sets its own by default.
    std::function<void(const TableView&)> showTable;

private:
    void open(const QString& path);

    ChartSession& session_;
    ui::FileOpener* opener_;
};

// The six file types of the picture dialog, in order, and the extension of each.
const QStringList& pictureTypes();
QString pictureExtension(int typeIndex);

// The type the picture dialog proposes (Png), with a new name of the chart's kept files in
// their folder (newChartFile); the dialogs remember the folder last saved to.
inline constexpr int kProposedPictureType = 3;

inline const QString kPictureDialogTitle = QStringLiteral("Zapisz obraz jako...");
inline const QString kExcelWait =
    QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać..........");

} // namespace charts
