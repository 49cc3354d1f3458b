/*
 * Shows a list of clients in a framed panel that starts hidden. columns() pairs headings with
 * field names and drives both the header and the filling, so the two cannot drift apart. setWsp()
 * copies the table's texts into the grid, so later changes in the table need another call. The
 * button hides the panel and gives the focus back to the host's grid.
 */
#include "classes/mo_wsp.h"

#include "platform/table/text.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace classes {

// The order of the pairs is the order of the grid columns. The list is built on the first call and
// shared afterwards.
const std::vector<std::pair<QString, QString>>& MoWsp::columns() {
    static const std::vector<std::pair<QString, QString>> kColumns = {
        {QStringLiteral("Nazwisko/Nazwa"), QStringLiteral("naz")},
        {QStringLiteral("Imię"), QStringLiteral("imn")},
        {QStringLiteral("Miejscowość"), QStringLiteral("msc")},
        {QStringLiteral("Ulica"), QStringLiteral("ul")},
        {QStringLiteral("PESEL"), QStringLiteral("psl")},
        {QStringLiteral("Telefon"), QStringLiteral("tel")},
        {QStringLiteral("Rodzaj Klienta"), QStringLiteral("wsp")},
    };
    return kColumns;
}

MoWsp::MoWsp(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("mo_wsp"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(3);
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(QStringLiteral("Label1"), this);
    caption_->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(caption_);
    grid_ = new QTableWidget(0, static_cast<int>(columns().size()), this);
    grid_->setObjectName(QStringLiteral("grdWsp"));
    QStringList headings;
    for (const auto& [heading, field] : columns())
        headings << heading;
    grid_->setHorizontalHeaderLabels(headings);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_);
    auto* hide = new QPushButton(QStringLiteral("Ukryj"), this);
    hide->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(hide, 0, Qt::AlignRight);
    connect(hide, &QPushButton::clicked, this, &MoWsp::hideList);
    // The class name is needed because the local button `hide` covers the method of that name.
    QFrame::hide();
}

void MoWsp::setWsp(const table::WorkTable& wsp) {
    const auto rows = wsp.visibleRows();
    // Fits the grid to the visible rows, so a shorter list leaves no rows over from a longer one.
    grid_->setRowCount(static_cast<int>(rows.size()));
    int c = 0;
    for (const auto& [heading, field] : columns()) {
        const int col = wsp.columnIndex(field);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            // A field the table lacks has the index -1 and gives a column of empty cells instead
            // of a failed lookup.
            const QString text =
                col < 0 ? QString()
                        : table::trimEnd(wsp.value(rows[static_cast<size_t>(r)], col).toText());
            // The grid owns the item and deletes the one it replaces.
            grid_->setItem(r, c, new QTableWidgetItem(text));
        }
        ++c;
    }
    grid_->resizeColumnsToContents();
}

void MoWsp::hideList() {
    hide();
    // The host's grid, found in the window outside this panel.
    for (QWidget* w : window()->findChildren<QWidget*>(QStringLiteral("grid1"))) {
        // Skips anything inside this panel, so the focus cannot go to a widget that has just been
        // hidden. The first match ends the search; without one no focus is set here.
        if (!isAncestorOf(w)) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

} // namespace classes
