/*
 * Shows a finished listing in an editable grid with a totals footer and sends it to a sheet, a
 * Word table or a mail merge. The grid sits on a sorting view, the view on a model and the model
 * on the result table, so a row has a separate number at each level and must be mapped between
 * them. A send button first checks the size limit, then delivers a job built at that moment, with
 * errors shown and the current row restored. No layout manager is used: one routine both measures
 * and places the controls, and the grid gets the height that remains.
 */
#include "listings/windows/form1.h"

#include "classes/grid_footer.h"
#include "classes/grid_widths.h"
#include "classes/work_table_model.h"
#include "platform/core/user_error.h"
#include "platform/ui/widgets/grid_keys.h"
#include "platform/ui/widgets/grid_sort.h"
#include "platform/ui/widgets/help_window.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace listings {

namespace {

constexpr int kMargin = 10;
constexpr int kGap = 6;
// The least grid height for the opening size, in pixels. The user may shrink the window further,
// down to the minimum set in the constructor.
constexpr int kGridHeight = 320;

} // namespace

Form1::Widths Form1::sizing(int columnsWidth) {
    // Up to 690 the window follows the columns: 400 gives a grid of 405 in a window of 432. From
    // 691 on the sizes are fixed at 650 and 670, and the grid has to scroll sideways.
    if (columnsWidth > 690)
        return {650, 670};
    return {columnsWidth + 5, columnsWidth + 32};
}

Form1::Form1(ListingState& state, data::Program& program, ui::Dialogs& dialogs,
             ui::FileOpener& opener, DocumentChooser chooseDocument, QWidget* parent)
    : QDialog(parent), state_(state), program_(program), dialogs_(dialogs) {
    // Only the address is kept, so the opener must outlive this window.
    host_.opener = &opener;
    // The wrapper adds this window as the last argument, which the output code calling it knows
    // nothing about.
    host_.chooseDocument = [this, choose = std::move(chooseDocument)](data::Program& p,
                                                                      const MergeFields& fields) {
        choose(p, fields, this);
    };
    setObjectName(QStringLiteral("form1"));
    setWindowTitle(QStringLiteral("Ridarud zestawień wersja testowa"));
    ui::installHelp(this, QStringLiteral("form1"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setModal(true);

    // The local takes the method's name, so without `this->` the initialiser would refer to the
    // variable itself.
    table::WorkTable& result = this->result();
    result.goTop();
    model_ = new classes::WorkTableModel(result, this);
    model_->setHeadings(listingColumns(state_.sprawdz()).descriptions);
    model_->setEditable(true);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid1"));
    // A heading sorts the rows shown; the result keeps the listing's order for the outputs.
    view_ = ui::sortByHeadings(grid_, model_,
                               classes::collationOrder(program_.environment->sharedCollation()));
    ui::GridKeys::attach(grid_, dialogs_);
    grid_->verticalHeader()->hide(); // no deletion-mark column
    // Headings and values whole, rows one line high; the footer takes the row height.
    classes::fitToValues(*grid_, *model_);
    grid_->move(kMargin, kMargin); // sized with the window

    footer_ = new classes::GridFooter(this);
    footer_->cTotalLabelExpression = QStringLiteral("Suma:");
    footer_->cColWithLabel = QStringLiteral("column1");
    const QString types = listingColumns(state_.sprawdz()).types;
    // `types` has one letter per column, while the footer's column names count from 1: in "CND"
    // the N at index 1 gives "column2".
    for (int c = 0; c < types.size(); ++c)
        if (types[c] == u'N')
            footer_->cSumColumns.append(QStringLiteral("column%1").arg(c + 1));
    footer_->cSourceGrdAlias = &result;
    footer_->attachToGrid(grid_);
    recomputeTotals();
    // The sizing rule over the columns' widths, those widened for their totals included.
    int columnsWidth = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        columnsWidth += grid_->horizontalHeader()->sectionSize(c);
    const Widths widths = sizing(columnsWidth);

    auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // SP_CustomBase serves as the mark for a button without a picture.
        if (icon != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(icon));
        // With no layout to size them, the buttons take their final size here; controlsWidth() and
        // controls() read it, so it has to be set before either is called.
        b->adjustSize();
        return b;
    };
    QPushButton* excel =
        button("Command1", QStringLiteral("&Excel"), QStyle::SP_FileDialogDetailedView);
    QPushButton* word = button("Command2", QStringLiteral("&Word"), QStyle::SP_FileIcon);
    QPushButton* merge =
        button("Command3", QStringLiteral("&Korespondencja Word"), QStyle::SP_CustomBase);
    label1_ = new QLabel(QStringLiteral("Sposób generowania Arkusza MS Excel"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    check1_ = new QCheckBox(QStringLiteral("Arkusz sformatowany"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check2_ = new QCheckBox(QStringLiteral("Arkusz niesformatowany (szybciej)"), this);
    check2_->setObjectName(QStringLiteral("Check2"));
    check2_->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{label1_, check1_, check2_})
        w->adjustSize();
    QPushButton* add = button("Command4", QStringLiteral("&Dodaj"), QStyle::SP_CustomBase);
    QPushButton* remove = button("Command5", QStringLiteral("&Usuń"), QStyle::SP_CustomBase);
    QPushButton* totals =
        button("Command6", QStringLiteral("&Przelicz Sumy"), QStyle::SP_CustomBase);
    totals->setEnabled(!footer_->cSumColumns.isEmpty());
    // The order here is the order from left to right. Neither group may be empty, as controls()
    // takes a row's height from its first button.
    sendButtons_ = {excel, word, merge};
    rowButtons_ = {add, remove, totals};

    // The opening size: the sizing rule's widths, grown where the controls need more (a listing
    // of one or two columns), and as many rows as the screen has room for, up to 25. From there
    // the window may be resized or maximised: the grid and its footer follow it, the controls
    // stay under them.
    const int openingWidth = std::max(widths.window, controlsWidth());
    // The space right of the grid, kept by arrange() at every later size. A window of 670 with a
    // grid of 650 leaves 10; one widened to 600 for its controls with a grid of 405 leaves 185.
    rightGap_ = openingWidth - kMargin - widths.grid;
    const int rowHeight = grid_->verticalHeader()->defaultSectionSize();
    const int headingHeight = grid_->horizontalHeader()->sizeHint().height();
    // Room for the rows there are, but for no fewer than 10 and no more than 25: 3 rows count as
    // 10, 400 as 25. The frame is counted at top and bottom.
    const int wanted = headingHeight + std::clamp(model_->rowCount(), 10, 25) * rowHeight +
                       2 * grid_->frameWidth();
    int gridHeight = std::max(kGridHeight, wanted);
    // On a screen with 1040 pixels available and 200 taken by the controls and margins, the grid
    // may be 760 high at most, as 80 more stay free. The inner maximum keeps kGridHeight even
    // where the screen is too low for it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        gridHeight =
            std::min(gridHeight, std::max(kGridHeight, screen->availableGeometry().height() -
                                                           chromeHeight(openingWidth) - 80));
    // The least width is what the controls need. The least height is measured at that width, where
    // the sheet choice may move to a line of its own and make the controls taller; it leaves the
    // headings and three rows.
    setMinimumSize(openingWidth > widths.window ? openingWidth : controlsWidth(),
                   chromeHeight(controlsWidth()) + headingHeight + 3 * rowHeight);
    resize(openingWidth, gridHeight + chromeHeight(openingWidth));
    // A hidden window gets its resize event only when it is about to be shown, so the first
    // placing is done directly.
    arrange();

    // `clicked` is not sent for setChecked(), so the two handlers do not set each other off.
    // Unticking the ticked box leaves both empty.
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            check2_->setChecked(false);
    });
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            check1_->setChecked(false);
    });
    connect(excel, &QPushButton::clicked, this, [this] {
        // With neither box ticked the plain sheet is made, the same as the opening choice.
        send(check1_->isChecked() ? OutputKind::FormattedSheet : OutputKind::PlainSheet);
    });
    connect(word, &QPushButton::clicked, this, [this] { send(OutputKind::WordTable); });
    connect(merge, &QPushButton::clicked, this, [this] { send(OutputKind::MailMerge); });
    connect(add, &QPushButton::clicked, this, &Form1::addRow);
    connect(remove, &QPushButton::clicked, this, &Form1::removeRow);
    connect(totals, &QPushButton::clicked, this, &Form1::recomputeTotals);
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(view_->index(0, 0));
}

Form1::~Form1() = default;

void Form1::recomputeTotals() {
    // The totals come first, because fitTotals() measures the texts the footer shows.
    footer_->calcTotal();
    fitTotals();
}

void Form1::fitTotals() {
    // A column narrower than its total widens to show it whole; the footer follows the grid.
    QFont bold = footer_->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int padding = 2 * footer_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 10;
    QHeaderView* header = grid_->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const int needed = metrics.horizontalAdvance(footer_->shownText(c)) + padding;
        // Columns are only ever widened, so a smaller total later does not narrow them. A column
        // without a total is passed over, or the padding alone could widen it.
        if (!footer_->shownText(c).isEmpty() && header->sectionSize(c) < needed)
            header->resizeSection(c, needed);
    }
}

// The controls under the footer, placed from `top` in a window `width` wide (when `place`):
// the send buttons with the sheet choice beside them when it fits, else under them, then the
// row buttons. Returns the height they take.
int Form1::controls(int top, int width, bool place) {
    // With `place` false nothing moves, but the same arithmetic runs. chromeHeight() relies on
    // this, so a change to a position must also reach the returned height.
    int y = top;
    int x = kMargin;
    for (QWidget* w : sendButtons_) {
        if (place)
            w->move(x, y);
        x += w->width() + kGap;
    }
    const int choiceWidth = std::max({label1_->width(), check1_->width(), check2_->width()});
    const int rowHeight = sendButtons_.front()->height();
    int choiceX = x + 10;
    int choiceY = y - 4;
    // If the buttons end at x = 330 and the choice is 220 wide, it needs 340 + 220 + 10 = 570. A
    // window of 432 is too narrow, so the choice goes to the left margin one line down, and y
    // moves with it to keep the row buttons below.
    if (choiceX + choiceWidth + kMargin > width) {
        choiceX = kMargin;
        choiceY = y + rowHeight + kGap;
        y += rowHeight + kGap;
    }
    if (place) {
        label1_->move(choiceX, choiceY);
        check1_->move(choiceX, choiceY + 18);
        check2_->move(choiceX, choiceY + 38);
    }
    // The label and the two boxes start at offsets 0, 18 and 38 from choiceY; these 60 pixels hold
    // them clear of the row buttons.
    y += 60;
    x = kMargin;
    for (QWidget* w : rowButtons_) {
        if (place)
            w->move(x, y);
        x += w->width() + kGap;
    }
    // Subtracting `top` makes the height independent of the position. With buttons 28 high it is
    // 60 + 28 = 88 with the choice beside them, and 28 + 6 + 60 + 28 = 122 with it below.
    return y + rowButtons_.front()->height() - top;
}

// Each sum starts at the left margin and ends with one gap too many, which is taken off again.
// Send buttons of 100, 90 and 170 give 388 - 6 + 10 = 392.
int Form1::controlsWidth() const {
    int send = kMargin, rows = kMargin;
    for (const QWidget* w : sendButtons_)
        send += w->width() + kGap;
    for (const QWidget* w : rowButtons_)
        rows += w->width() + kGap;
    const int choice = std::max({label1_->width(), check1_->width(), check2_->width()});
    // The sheet choice under the send buttons where it does not fit beside them.
    return std::max({send - kGap, rows - kGap, kMargin + choice}) + kMargin;
}

// The height of everything but the grid: margins above the grid, between footer and controls, and
// at the bottom. It depends on the width because the sheet choice may wrap.
int Form1::chromeHeight(int width) {
    return kMargin + footer_->height() + kMargin + controls(0, width, false) + kMargin;
}

void Form1::arrange() {
    // The maximum of 1 keeps the grid's size positive if the window is smaller than its
    // surroundings need.
    const int gridWidth = std::max(1, width() - kMargin - rightGap_);
    const int gridHeight = std::max(1, height() - chromeHeight(width()));
    grid_->setGeometry(kMargin, kMargin, gridWidth, gridHeight); // the footer follows it
    // The same width is used here as for the height above, so the choice wraps in both or in
    // neither.
    controls(kMargin + gridHeight + footer_->height() + kMargin, width(), true);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrange();
}

template <typename Action>
void Form1::keepingRow(Action action) {
    // A plain model index, not a persistent one, so the action must not add, remove or reorder the
    // grid's rows.
    const QModelIndex current = grid_->currentIndex();
    result().goTop();
    try {
        action();
    } catch (const UserError& e) {
        // The error stops here, so the row and the focus are restored after a failed action as
        // well.
        dialogs_.message({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok, 0});
    }
    if (current.isValid())
        grid_->setCurrentIndex(current);
    grid_->setFocus();
}

bool Form1::takes(OutputKind kind) {
    // The check counts the rows visible in the result and runs before any output is started.
    const auto refusal = tooBigFor(kind, static_cast<std::int64_t>(result().visibleRows().size()),
                                   result().columnCount(), ChoosingIn::Window);
    if (!refusal)
        return true;
    dialogs_.message(
        {*refusal, QStringLiteral("UWAGA"), ui::Icon::Exclamation, ui::Buttons::Ok, 0});
    grid_->setFocus();
    return false;
}

void Form1::send(OutputKind kind) {
    if (!takes(kind))
        return;
    // job() is called inside the guarded action, so a UserError raised while it is put together is
    // shown like one from the delivery.
    keepingRow([&] { deliver(kind, job()); });
}

OutputJob Form1::job() {
    // The preview's listing: its headings are the grid's, and its working copy keeps the
    // result's own column names.
    QStringList names;
    for (const auto& c : result().columns())
        names.append(c.name);
    // Built at each click from the result as it then stands, so rows added or removed in the
    // window are taken into account.
    return {state_,   {result(), listingColumns(state_.sprawdz()), state_.lastRun().rtyt},
            names,    program_,
            dialogs_, host_};
}

void Form1::addRow() {
    const int row = result().appendRow();
    // The model must learn of the new row before it can be asked for its place.
    model_->refresh();
    const int gridRow = model_->gridRow(row);
    // The sort may show the new row anywhere, so its index is mapped into the view. A negative
    // gridRow, for a row the model does not show, falls back to the first.
    grid_->setCurrentIndex(view_->mapFromSource(model_->index(std::max(0, gridRow), 0)));
    grid_->setFocus();
}

void Form1::removeRow() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid())
        return;
    if (dialogs_.message({QStringLiteral("Usunąć bieżący wiersz zestawienia?\t"),
                          QStringLiteral("Uwaga"), ui::Icon::Question, ui::Buttons::YesNo, 0}) !=
        ui::Answer::Yes)
        return;
    // The way back from view to model to table. If a heading sort shows model row 7 first, view
    // row 0 must remove the table row behind 7. The mapping is done before the refresh, while the
    // index still fits the rows.
    result().removeRow(model_->tableRow(view_->mapToSource(current).row()));
    model_->refresh();
    recomputeTotals();
    grid_->setFocus();
}

} // namespace listings
