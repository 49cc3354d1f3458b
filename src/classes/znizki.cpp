/*
 * Builds a panel with two read-only grids, three entry boxes and three buttons, and leaves all
 * decisions to its host. Data comes in through setDiscounts() and setZnzw(), which refill a grid
 * completely, and through the host's ZnizkiValues, which the panel holds by reference. What the
 * user enters is written back to those values when a box is left, while button clicks only go out
 * as signals. The catalogue and the entry boxes start hidden and appear through showCatalogue()
 * and showNewDiscount().
 */
#include "classes/znizki.h"

#include "classes/amount_box.h"
#include "classes/panel_icons.h"
#include "platform/table/environment.h"
#include "platform/table/text.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace classes {

namespace {

QTableWidget* grid(const QString& name, const QStringList& headings, QWidget* parent) {
    auto* g = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The caller must hand the item to a grid with setItem(), which takes ownership. A disabled item
// is drawn grey and can't be selected.
QTableWidgetItem* cell(const QString& text, bool enabled = true) {
    auto* item = new QTableWidgetItem(text);
    if (!enabled)
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    return item;
}

QPushButton* button(const QString& name, const QString& caption, PanelIcon icon, QWidget* parent) {
    auto* b = new QPushButton(panelIcon(icon), caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// values must outlive the panel, because the connections below write through the reference. The
// widgets belong to the panel as their parent.
Znizki::Znizki(ZnizkiValues& values, QWidget* parent) : QWidget(parent), values_(values) {
    setObjectName(QStringLiteral("znizki"));
    auto* layout = new QGridLayout(this);
    discounts_ = grid(QStringLiteral("Grid1"),
                      {QStringLiteral("Nazwa"), QStringLiteral("Kod"), QStringLiteral("%"),
                       QStringLiteral("Ryzyko")},
                      this);
    layout->addWidget(discounts_, 0, 0, 1, 3);
    catalogue_ = grid(QStringLiteral("Grid2"),
                      {QStringLiteral("Rodz"), QStringLiteral("Nazwa"), QStringLiteral("Kod"),
                       QStringLiteral("%")},
                      this);
    // A hidden widget takes no room in the layout, so the grid above fills the space until the
    // catalogue is shown.
    catalogue_->hide();
    layout->addWidget(catalogue_, 1, 0, 1, 3);

    heading_ = new QLabel(QStringLiteral("Nazwa                              Kod        %"), this);
    heading_->setObjectName(QStringLiteral("Label1"));
    heading_->hide();
    layout->addWidget(heading_, 2, 0, 1, 3);
    auto* entry = new QHBoxLayout;
    nzn_ = new QLineEdit(this);
    nzn_->setObjectName(QStringLiteral("Text1"));
    kzn_ = new QLineEdit(this);
    kzn_->setObjectName(QStringLiteral("Text2"));
    pzn_ = new AmountBox(QStringLiteral("Text3"), QStringLiteral("999.99"), this);
    entry->addWidget(nzn_, 4);
    entry->addWidget(kzn_, 1);
    entry->addWidget(pzn_, 1);
    layout->addLayout(entry, 3, 0, 1, 3);
    // The casts give the braced list a single element type, which the loop needs because the boxes
    // are of different classes.
    for (QWidget* w :
         {static_cast<QWidget*>(nzn_), static_cast<QWidget*>(kzn_), static_cast<QWidget*>(pzn_)})
        w->hide();
    // editingFinished comes on Enter or when the box loses focus, not on each key, so the host's
    // value lags behind the text while the user types.
    connect(nzn_, &QLineEdit::editingFinished, this, [this] { values_.nzn = nzn_->text(); });
    connect(kzn_, &QLineEdit::editingFinished, this, [this] { values_.kzn = kzn_->text(); });
    connect(pzn_, &PanelBox::left, this, [this] {
        // The order counts: value() is read only after take() has run on the box.
        pzn_->take();
        values_.pzn = pzn_->value();
    });

    add_ = button(QStringLiteral("Command1"), QStringLiteral("&Dodaj"), PanelIcon::Plus, this);
    auto* remove =
        button(QStringLiteral("Command2"), QStringLiteral("&Usuń"), PanelIcon::Minus, this);
    auto* end =
        button(QStringLiteral("Command3"), QStringLiteral("&Koniec"), PanelIcon::Cancel, this);
    layout->addWidget(add_, 4, 0);
    layout->addWidget(remove, 4, 1);
    layout->addWidget(end, 4, 2);
    // Sends the button's focus events through eventFilter(), which colours its caption without a
    // button subclass.
    add_->installEventFilter(this);
    connect(add_, &QPushButton::clicked, this, &Znizki::addRequested);
    connect(remove, &QPushButton::clicked, this, &Znizki::removeRequested);
    connect(end, &QPushButton::clicked, this, &Znizki::endRequested);
}

// Turns the caption of the add button red while it has the focus and black afterwards. The event
// is passed on to the base class, so the button still handles it itself.
bool Znizki::eventFilter(QObject* watched, QEvent* event) {
    if (watched == add_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = add_->palette();
        p.setColor(QPalette::ButtonText, event->type() == QEvent::FocusIn ? Qt::red : Qt::black);
        add_->setPalette(p);
    }
    return QWidget::eventFilter(watched, event);
}

void Znizki::setDiscounts(const std::vector<Discount>& rows) {
    // Setting the count first makes room for setItem() and drops surplus rows from an earlier
    // call; items in the remaining rows are replaced and deleted by the grid.
    discounts_->setRowCount(static_cast<int>(rows.size()));
    int r = 0;
    for (const Discount& d : rows) {
        discounts_->setItem(r, 0, cell(d.nazwa));
        discounts_->setItem(r, 1, cell(d.kod));
        discounts_->setItem(r, 2, cell(AmountBox::format(d.prc, 2)));
        // The last column is disabled, so it looks grey beside the others.
        discounts_->setItem(r, 3, cell(d.ryzyko, false));
        ++r;
    }
    discounts_->resizeColumnsToContents();
}

// Copies the rows that pass the table's filter, in its order. The grid keeps no link to the table,
// so later changes there need another call.
void Znizki::setZnzw(const table::WorkTable& znzw) {
    // Same order as the catalogue's headings, since the position in this array is also the grid
    // column.
    const QString fields[] = {QStringLiteral("rodz"), QStringLiteral("nazwa"),
                              QStringLiteral("kod"), QStringLiteral("prc")};
    const auto rows = znzw.visibleRows();
    catalogue_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < 4; ++c) {
            // A column the table lacks gives a negative index; the cell then gets a default Value
            // instead of a lookup with a bad column.
            const int col = znzw.columnIndex(fields[c]);
            const table::Value v =
                col < 0 ? table::Value() : znzw.value(rows[static_cast<size_t>(r)], col);
            // Numbers are written with two decimals; other values become text without the padding
            // at the end.
            catalogue_->setItem(r, c,
                                cell(v.isNumber() ? AmountBox::format(v.toNumber(), 2)
                                                  : table::trimEnd(v.toText())));
        }
    }
    catalogue_->resizeColumnsToContents();
}

void Znizki::showCatalogue(bool shown) {
    catalogue_->setVisible(shown);
}

void Znizki::showNewDiscount(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(heading_), static_cast<QWidget*>(nzn_),
                       static_cast<QWidget*>(kzn_), static_cast<QWidget*>(pzn_)})
        w->setVisible(shown);
    // Showing the boxes loads them from the host's values, so the host sets those first. setText()
    // doesn't emit editingFinished, so filling the two line edits writes nothing back.
    if (shown) {
        nzn_->setText(values_.nzn);
        kzn_->setText(values_.kzn);
        pzn_->setValue(values_.pzn);
    }
}

} // namespace classes
