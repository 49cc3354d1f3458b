// The preview form1 resized and maximised: the grid and its totals footer follow the window,
// the controls stay whole under them, and a column is as wide as its total.
#include "classes/grid_footer.h"
#include "listings/mail_merge.h"
#include "listings/windows/form1.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/controls_apart.h"
#include "support/find_named.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using table::Column;
using table::Value;

struct Form1Layout : ::testing::Test {
    QTemporaryDir dir;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    ui::RecordingOpener opener;
    std::unique_ptr<listings::ListingState> state;
    std::unique_ptr<listings::Form1> window;

    // A field of the listing: its heading, its type letter and its result column.
    struct Field {
        QString heading;
        QChar type;
        Column column;
    };

    void open(const std::vector<Field>& listing, const std::vector<std::vector<Value>>& rows) {
        window.reset();
        program.mypath = dir.path() + QLatin1Char('/');
        program.xdane = dir.path();
        table::WorkTable fields(QStringLiteral("dane_ex"),
                                {Column::character(QStringLiteral("opis"), 30),
                                 Column::character(QStringLiteral("typ_pola"), 2)});
        QStringList chosen;
        std::vector<Column> cols;
        for (const Field& f : listing) {
            chosen.append(f.heading);
            fields.appendRow({Value::text(f.heading), Value::text(QString(f.type))});
            cols.push_back(f.column);
        }
        state = std::make_unique<listings::ListingState>(listings::DaneEx(std::move(fields)));
        state->choose(chosen);
        table::WorkTable result(QStringLiteral("wynik"), cols);
        for (const auto& row : rows)
            result.appendRow(row);
        state->lastRun().result = std::move(result);
        window =
            std::make_unique<listings::Form1>(*state, program, dialogs, opener,
                                              [](data::Program& p, const listings::MergeFields&,
                                                 QWidget*) { p.docwyb = listings::kCancelled; });
        window->show();
        QApplication::processEvents();
    }

    // A listing of a name and `amounts.size()` amount columns, `rows` rows of each amount.
    void open(const std::vector<double>& amounts, int rows) {
        std::vector<Field> listing = {
            {QStringLiteral("Nazwisko"), u'C', Column::character(QStringLiteral("nazwisko"), 20)}};
        for (size_t c = 0; c < amounts.size(); ++c)
            listing.push_back({QStringLiteral("Kwota %1").arg(c + 1), u'N',
                               Column::numeric(QStringLiteral("k%1").arg(c), 14, 2)});
        std::vector<std::vector<Value>> values;
        for (int r = 0; r < rows; ++r) {
            std::vector<Value> row = {Value::text(QStringLiteral("Kowalski %1").arg(r))};
            for (double a : amounts)
                row.push_back(Value::number(a));
            values.push_back(std::move(row));
        }
        open(listing, values);
    }
    template <typename T = QWidget>
    T* child(const char* name) {
        return support::findNamed<T>(window.get(), QString::fromLatin1(name));
    }
    QTableView* grid() { return child<QTableView>("grid1"); }
    classes::GridFooter* footer() { return child<classes::GridFooter>("gridfooter"); }

    // The grid, the footer right under it and every control inside the window, none over
    // another.
    void expectWhole() {
        const QRect g = grid()->geometry();
        const QRect f = footer()->geometry();
        EXPECT_EQ(f.top(), g.bottom() + 1);
        EXPECT_EQ(f.left(), g.left());
        EXPECT_EQ(f.width(), g.width());
        EXPECT_TRUE(window->rect().contains(g.united(f)));
        // The controls at the foot of the window: the grid takes all the height there is.
        EXPECT_EQ(window->height() - child("Command4")->geometry().bottom() - 1, 10);
        support::expectControlsInsideAndApart(window.get(),
                                              {"Command1", "Command2", "Command3", "Command4",
                                               "Command5", "Command6", "Check1", "Check2",
                                               "Label1"},
                                              {g.united(f)});
    }
};

TEST_F(Form1Layout, TheGridAndItsFooterFollowTheResizedAndTheMaximisedWindow) {
    open({12.5, 7}, 200);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_LT(window->minimumWidth(), window->maximumWidth());
    EXPECT_LT(window->minimumHeight(), window->maximumHeight());
    // Taller than the fixed window's grid of ten rows, yet within the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GT(grid()->height(), 320);
    EXPECT_LE(window->height(), screen.height());
    expectWhole();
    const QSize opened = window->size();
    const QRect grid0 = grid()->geometry();

    window->resize(opened + QSize(300, 200));
    QApplication::processEvents();
    EXPECT_EQ(grid()->width(), grid0.width() + 300);
    // Taller by all the window grew, and more where the sheet choice moved up beside the
    // buttons.
    EXPECT_GE(grid()->height(), grid0.height() + 200);
    expectWhole();

    window->showMaximized();
    QApplication::processEvents();
    EXPECT_GE(window->width(), std::min(screen.width(), opened.width() + 1));
    EXPECT_EQ(grid()->width(), grid0.width() + (window->width() - opened.width()));
    expectWhole();

    window->showNormal();
    window->resize(window->minimumSize());
    QApplication::processEvents();
    EXPECT_GE(grid()->height(), grid()->horizontalHeader()->height());
    expectWhole();
}

TEST_F(Form1Layout, EveryTotalShowsWholeAtOpeningAndAfterPrzeliczSumy) {
    open({84403594.66, 0.25}, 0);
    const int own = grid()->horizontalHeader()->sectionSize(2); // no total to widen it
    open({84403594.66, 0.25}, 40);
    auto totalFits = [&](int column) {
        QFont bold = footer()->font();
        bold.setBold(true);
        const QString total = footer()->shownText(column);
        EXPECT_FALSE(total.isEmpty());
        const int shown = footer()->horizontalHeader()->sectionSize(column);
        EXPECT_EQ(shown, grid()->horizontalHeader()->sectionSize(column));
        EXPECT_GT(shown, QFontMetrics(bold).horizontalAdvance(total) + 4)
            << total.toStdString() << " in " << shown;
    };
    EXPECT_EQ(footer()->shownText(1), QStringLiteral("3376143786,40"));
    totalFits(1);
    totalFits(2);
    // The narrow total keeps the column's own width.
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(2), own);

    // The largest number the column holds typed in, the totals computed again: the column,
    // as wide as that number, widens to the total, a digit wider.
    const int before = grid()->horizontalHeader()->sectionSize(2);
    grid()->model()->setData(grid()->model()->index(0, 2), QStringLiteral("99999999999,99"),
                             Qt::EditRole);
    child<QPushButton>("Command6")->click();
    EXPECT_EQ(footer()->shownText(2), QStringLiteral("100000000009,74"));
    totalFits(2);
    EXPECT_GT(grid()->horizontalHeader()->sectionSize(2), before);
    expectWhole();
}

// Each column as wide as its heading and its values, on rows one line high: an instalment
// listing's headings, a firm's name and phone numbers whole, an amount as large as its column
// holds too (typed into an added row); the window opens by the sizing rule over those widths.
TEST_F(Form1Layout, HeadingsAndValuesShowWholeOnRowsOneLineHigh) {
    const std::vector<Field> listing = {
        {QStringLiteral("Numer polisy"), u'C', Column::character(QStringLiteral("pol"), 12)},
        {QStringLiteral("Nazwisko klienta"), u'C',
         Column::character(QStringLiteral("nazwisko"), 30)},
        {QStringLiteral("Telefon klienta"), u'C', Column::character(QStringLiteral("telefon"), 15)},
        {QStringLiteral("Termin płatności raty"), u'D', Column::date(QStringLiteral("termin"))},
        {QStringLiteral("Numer raty"), u'N', Column::numeric(QStringLiteral("nrraty"), 2, 0)},
        {QStringLiteral("Kwota zapłacona"), u'N', Column::numeric(QStringLiteral("kwzap"), 12, 2)},
    };
    const QDate due(2019, 8, 27);
    open(listing,
         {{Value::text(QStringLiteral("PL00024803")),
           Value::text(QStringLiteral("Piekarnia Świeży Chleb s.c.")),
           Value::text(QStringLiteral("+48 711 692 619")), Value::date(due), Value::number(1),
           Value::number(0)},
          {Value::text(QStringLiteral("PL00024757")), Value::text(QStringLiteral("Nowak")),
           Value::text(QString()), Value::date(due), Value::number(12), Value::number(110.95)}});
    child<QPushButton>("Command4")->click(); // "Dodaj"
    QAbstractItemModel* model = grid()->model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_TRUE(model->setData(model->index(2, 5), QStringLiteral("999999999,99"), Qt::EditRole));
    ASSERT_EQ(model->index(2, 5).data().toString(), QStringLiteral("999999999,99"));

    QHeaderView* header = grid()->horizontalHeader();
    QStyleOptionViewItem option;
    option.initFrom(grid());
    option.widget = grid();
    option.font = grid()->font();
    option.fontMetrics = QFontMetrics(option.font);
    const int line = grid()->showGrid() ? 1 : 0;
    int columnsWidth = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        SCOPED_TRACE(model->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_LE(header->sectionSizeHint(c), header->sectionSize(c)) << "the heading is cut";
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            const QSize needed = grid()->itemDelegateForIndex(index)->sizeHint(option, index);
            EXPECT_LE(needed.width(), header->sectionSize(c) - line)
                << index.data().toString().toStdString() << " is cut";
            EXPECT_GE(grid()->rowHeight(r), needed.height());
        }
        columnsWidth += header->sectionSize(c);
    }
    EXPECT_FALSE(grid()->wordWrap());
    const QFontMetrics metrics(grid()->font());
    for (int r = 0; r < model->rowCount(); ++r)
        EXPECT_LT(grid()->rowHeight(r), metrics.height() + metrics.lineSpacing()) << "row " << r;
    EXPECT_EQ(footer()->rowHeight(0), grid()->rowHeight(0));
    EXPECT_EQ(grid()->width(), listings::Form1::sizing(columnsWidth).grid);
}

} // namespace
