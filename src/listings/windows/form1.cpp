#include "listings/windows/form1.h"

#include "classes/grid_footer.h"
#include "classes/work_table_model.h"
#include "platform/core/user_error.h"
#include "platform/ui/widgets/grid_keys.h"
#include "platform/ui/widgets/grid_sort.h"
#include "platform/ui/widgets/help_window.h"

#include <QCheckBox>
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
constexpr int kGridHeight = 320;
constexpr int kColumnWidth = 100;

} // namespace

Form1::Widths Form1::sizing(int columnsWidth) {
    if (columnsWidth > 690)
        return {650, 670};
    return {columnsWidth + 5, columnsWidth + 32};
}

Form1::Form1(ListingState& state, data::Program& program, ui::Dialogs& dialogs,
             ui::FileOpener& opener, DocumentChooser chooseDocument, QWidget* parent)
    : QDialog(parent), state_(state), program_(program), dialogs_(dialogs) {
    host_.opener = &opener;
    host_.chooseDocument = [this, choose = std::move(chooseDocument)](data::Program& p,
                                                                      const MergeFields& fields) {
        choose(p, fields, this);
    };
    setObjectName(QStringLiteral("form1"));
    setWindowTitle(QStringLiteral("Ridarud zestawień wersja testowa"));
    ui::installHelp(this, QStringLiteral("form1"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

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
    grid_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    grid_->verticalHeader()->hide(); // no deletion-mark column
    int columnsWidth = 0;
    for (int c = 0; c < model_->columnCount(); ++c)
        columnsWidth += grid_->horizontalHeader()->sectionSize(c);
    const Widths widths = sizing(columnsWidth);
    grid_->setGeometry(kMargin, kMargin, widths.grid, kGridHeight);

    footer_ = new classes::GridFooter(this);
    footer_->cTotalLabelExpression = QStringLiteral("Suma:");
    footer_->cColWithLabel = QStringLiteral("column1");
    const QString types = listingColumns(state_.sprawdz()).types;
    for (int c = 0; c < types.size(); ++c)
        if (types[c] == u'N')
            footer_->cSumColumns.append(QStringLiteral("column%1").arg(c + 1));
    footer_->cSourceGrdAlias = &result;
    footer_->attachToGrid(grid_);
    footer_->calcTotal();

    auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        if (icon != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(icon));
        return b;
    };
    QPushButton* excel =
        button("Command1", QStringLiteral("&Excel"), QStyle::SP_FileDialogDetailedView);
    QPushButton* word = button("Command2", QStringLiteral("&Word"), QStyle::SP_FileIcon);
    QPushButton* merge =
        button("Command3", QStringLiteral("&Korespondencja Word"), QStyle::SP_CustomBase);
    auto* label = new QLabel(QStringLiteral("Sposób generowania Arkusza MS Excel"), this);
    label->setObjectName(QStringLiteral("Label1"));
    check1_ = new QCheckBox(QStringLiteral("Arkusz sformatowany"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check2_ = new QCheckBox(QStringLiteral("Arkusz niesformatowany (szybciej)"), this);
    check2_->setObjectName(QStringLiteral("Check2"));
    check2_->setChecked(true);
    QPushButton* add = button("Command4", QStringLiteral("&Dodaj"), QStyle::SP_CustomBase);
    QPushButton* remove = button("Command5", QStringLiteral("&Usuń"), QStyle::SP_CustomBase);
    QPushButton* totals =
        button("Command6", QStringLiteral("&Przelicz Sumy"), QStyle::SP_CustomBase);
    totals->setEnabled(!footer_->cSumColumns.isEmpty());

    // Buttons in two rows under the footer. The sheet choice stands beside the first row when
    // the window is wide enough, else under it; a window too narrow for its controls (a listing
    // of one or two columns) grows to hold them, so no button is cut off. The grid keeps its
    // width.
    int y = footer_->geometry().bottom() + kMargin;
    int x = kMargin;
    for (QWidget* w : std::initializer_list<QWidget*>{excel, word, merge}) {
        w->adjustSize();
        w->move(x, y);
        x += w->width() + 6;
    }
    int right = x - 6;
    label->adjustSize();
    check1_->adjustSize();
    check2_->adjustSize();
    const int choiceWidth = std::max({label->width(), check1_->width(), check2_->width()});
    const int rowHeight = excel->height();
    int choiceX = x + 10;
    int choiceY = y - 4;
    if (choiceX + choiceWidth + kMargin > widths.window) {
        choiceX = kMargin;
        choiceY = y + rowHeight + 6;
        y += rowHeight + 6;
    }
    label->move(choiceX, choiceY);
    check1_->move(choiceX, choiceY + 18);
    check2_->move(choiceX, choiceY + 38);
    right = std::max(right, choiceX + choiceWidth);
    y += 60;
    x = kMargin;
    for (QWidget* w : std::initializer_list<QWidget*>{add, remove, totals}) {
        w->adjustSize();
        w->move(x, y);
        x += w->width() + 6;
    }
    right = std::max(right, x - 6);
    setFixedSize(std::max(widths.window, right + kMargin), y + add->height() + kMargin);

    connect(check1_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            check2_->setChecked(false);
    });
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            check1_->setChecked(false);
    });
    connect(excel, &QPushButton::clicked, this, [this] {
        send(check1_->isChecked() ? OutputKind::FormattedSheet : OutputKind::PlainSheet);
    });
    connect(word, &QPushButton::clicked, this, [this] { send(OutputKind::WordTable); });
    connect(merge, &QPushButton::clicked, this, [this] { send(OutputKind::MailMerge); });
    connect(add, &QPushButton::clicked, this, &Form1::addRow);
    connect(remove, &QPushButton::clicked, this, &Form1::removeRow);
    connect(totals, &QPushButton::clicked, footer_, &classes::GridFooter::calcTotal);
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(view_->index(0, 0));
}

Form1::~Form1() = default;

template <typename Action>
void Form1::keepingRow(Action action) {
    const QModelIndex current = grid_->currentIndex();
    result().goTop();
    try {
        action();
    } catch (const UserError& e) {
        dialogs_.message({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok, 0});
    }
    if (current.isValid())
        grid_->setCurrentIndex(current);
    grid_->setFocus();
}

bool Form1::takes(OutputKind kind) {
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
    keepingRow([&] { deliver(kind, job()); });
}

OutputJob Form1::job() {
    // The preview's listing: its headings are the grid's, and its working copy keeps the
    // result's own column names.
    QStringList names;
    for (const auto& c : result().columns())
        names.append(c.name);
    return {state_,   {result(), listingColumns(state_.sprawdz()), state_.lastRun().rtyt},
            names,    program_,
            dialogs_, host_};
}

void Form1::addRow() {
    const int row = result().appendRow();
    model_->refresh();
    const int gridRow = model_->gridRow(row);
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
    result().removeRow(model_->tableRow(view_->mapToSource(current).row()));
    model_->refresh();
    footer_->calcTotal();
    grid_->setFocus();
}

} // namespace listings
