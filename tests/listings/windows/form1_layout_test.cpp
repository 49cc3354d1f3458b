// The preview form1 resized and maximised: the grid and its totals footer follow the window,
// the controls stay whole under them, and a column is as wide as its total.
#include "classes/grid_footer.h"
#include "listings/mail_merge.h"
#include "listings/windows/form1.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/find_named.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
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

    // A listing of a name and `amounts.size()` amount columns, `rows` rows of each amount.
    void open(const std::vector<double>& amounts, int rows) {
        window.reset();
        program.mypath = dir.path() + QLatin1Char('/');
        program.xdane = dir.path();
        // The chosen fields: a name and the amounts.
        table::WorkTable fields(QStringLiteral("dane_ex"),
                                {Column::character(QStringLiteral("opis"), 20),
                                 Column::character(QStringLiteral("typ_pola"), 2)});
        QStringList chosen = {QStringLiteral("Nazwisko")};
        fields.appendRow({Value::text(chosen.back()), Value::text(QStringLiteral("C"))});
        std::vector<Column> cols = {Column::character(QStringLiteral("nazwisko"), 20)};
        for (size_t c = 0; c < amounts.size(); ++c) {
            chosen.append(QStringLiteral("Kwota %1").arg(c + 1));
            fields.appendRow({Value::text(chosen.back()), Value::text(QStringLiteral("N"))});
            cols.push_back(Column::numeric(QStringLiteral("k%1").arg(c), 14, 2));
        }
        state = std::make_unique<listings::ListingState>(listings::DaneEx(std::move(fields)));
        state->choose(chosen);
        table::WorkTable result(QStringLiteral("wynik"), cols);
        for (int r = 0; r < rows; ++r) {
            std::vector<Value> row = {Value::text(QStringLiteral("Kowalski %1").arg(r))};
            for (double a : amounts)
                row.push_back(Value::number(a));
            result.appendRow(std::move(row));
        }
        state->lastRun().result = std::move(result);
        window =
            std::make_unique<listings::Form1>(*state, program, dialogs, opener,
                                              [](data::Program& p, const listings::MergeFields&,
                                                 QWidget*) { p.docwyb = listings::kCancelled; });
        window->show();
        QApplication::processEvents();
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
        std::vector<QRect> placed = {g.united(f)};
        for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command5",
                                 "Command6", "Check1", "Check2", "Label1"}) {
            SCOPED_TRACE(name);
            const QRect r = child(name)->geometry();
            EXPECT_TRUE(window->rect().contains(r))
                << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            for (const QRect& other : placed)
                EXPECT_FALSE(r.intersects(other));
            placed.push_back(r);
        }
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
    EXPECT_EQ(grid()->horizontalHeader()->sectionSize(2), 100);

    // A larger number typed in, the totals computed again: the column widens to it.
    const int before = grid()->horizontalHeader()->sectionSize(2);
    grid()->model()->setData(grid()->model()->index(0, 2), QStringLiteral("98765432109,25"),
                             Qt::EditRole);
    child<QPushButton>("Command6")->click();
    EXPECT_EQ(footer()->shownText(2), QStringLiteral("98765432119,00"));
    totalFits(2);
    EXPECT_GT(grid()->horizontalHeader()->sectionSize(2), before);
    expectWhole();
}

} // namespace
