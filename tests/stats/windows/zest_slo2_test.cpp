// The picker: incremental search by typed prefix with its pause, the toggle by key and click,
// the row colours, and the ticks kept by every way of closing.
#include "classes/grd_search.h"
#include "stats/windows/selection_list_model.h"
#include "stats/windows/zest_slo2.h"
#include "window_fixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>

using fixture::Agency;
using fixture::Folder;
using windowtest::control;
using windowtest::Criteria;
using windowtest::option;

namespace {

// Drives the firm picker with synthetic key events and a fake clock, so that typing pauses are
// exact and no test has to sleep. The first three tests build the dialog directly over the
// standard agency's firm list and read its model, current row and search text after each step. The
// last test opens the picker from the criteria window instead, and follows the ticks from there
// into the text box and the chart request. Times are given as gaps between keys, so a key's effect
// depends on the keys sent before it.
struct Picker {
    Picker() : f(Agency::standard()) {
        zest = std::make_unique<stats::ZestSlo2>(f.lists().firmusie, "firm", "Kod i nazwa Firmy");
        zest->grid()->setClock([this] { return now; });
    }
    // A key typed `afterMs` after the one before.
    void key(Qt::Key k, int afterMs, const QString& text = {}) {
        // The clock moves before the event is sent, so the grid already sees the full gap when it
        // handles the key.
        now += afterMs;
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(zest->grid(), &e);
    }
    void type(char c, int afterMs) {
        // Qt's key codes for letters are those of the capitals, while the text keeps the case
        // typed: 'd' goes out as Key_D with the text "d".
        key(Qt::Key(QChar(c).toUpper().unicode()), afterMs, QString(QChar(c)));
    }
    QString current() const {
        const auto i = zest->grid()->currentIndex();
        return zest->model()
            ->data(zest->model()->index(i.row(), 0), Qt::DisplayRole)
            .toString()
            .trimmed();
    }

    // Declared before the dialog so that it is destroyed after it; the dialog is built over a list
    // that comes from here.
    Folder f;
    std::unique_ptr<stats::ZestSlo2> zest;
    qint64 now = 1000000;
};

} // namespace

TEST(Picker, opensOverTheWholeListWithItsHeadingsAndButtons) {
    Picker p;
    auto* m = p.zest->model();
    EXPECT_EQ(p.zest->windowTitle(), "");
    EXPECT_FALSE(p.zest->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(p.zest->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(m->rowCount(), 5) << "the filter to the ticked rows is removed";
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole), "Kod i nazwa Firmy");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole), "");
    EXPECT_EQ(p.current(), "*  Wszystkie towarzystwa");
    EXPECT_EQ(control<QPushButton>(p.zest.get(), "Commandgroup1/Command1")->text(),
              "&Zatwierdź (lub ESC)");
    EXPECT_EQ(control<QPushButton>(p.zest.get(), "Commandgroup1/Command2")->text(), "&Anuluj");
    EXPECT_TRUE(p.zest->findChild<classes::GrdSearch*>("Grd_search1") != nullptr);
}

TEST(Picker, incrementalSearchFindsARowByItsTypedPrefix) {
    // Taken from the same product the grid's pause is expected to follow, because the double-click
    // interval differs between platforms. A gap of pause + 1 is thus just too long wherever the
    // test runs.
    const int pause = classes::KeySeek::kHoldMultiplier *
                      QGuiApplication::styleHints()->mouseDoubleClickInterval();
    struct Case {
        const char* what;
        std::function<void(Picker&)> keys;
        QString row;
        QString text;
    };
    const std::vector<Case> cases = {
        {"one letter", [](Picker& p) { p.type('d', 10); }, "DEF Firma", "D"},
        {"letters within the pause add up",
         [](Picker& p) {
             p.type('z', 10);
             p.type('z', 50);
             p.type('z', 50);
         },
         "ZZZ Zlikwidowane *", "ZZZ"},
        {"a letter after the pause starts again",
         [pause](Picker& p) {
             // The second letter comes one millisecond too late to extend "D", so the text is "A"
             // and not "DA", and the row moves to ABC.
             p.type('d', 10);
             p.type('a', pause + 1);
         },
         "ABC Towarzystwo Ubezpieczeń", "A"},
        {"a prefix no name has leaves the row",
         [](Picker& p) {
             // "D" finds DEF, then "DX" matches nothing: the row stays, yet the X is kept in the
             // text.
             p.type('d', 10);
             p.type('x', 10);
         },
         "DEF Firma", "DX"},
        {"Backspace within the pause shortens and seeks again",
         [](Picker& p) {
             p.type('z', 10);
             p.type('x', 10);
             p.key(Qt::Key_Backspace, 10);
         },
         "ZZZ Zlikwidowane *", "Z"},
        {"Backspace after the pause empties the text",
         [pause](Picker& p) {
             // Here Backspace itself is the late key. It drops the old text but does not move the
             // row that text had found.
             p.type('d', 10);
             p.key(Qt::Key_Backspace, pause + 1);
         },
         "DEF Firma", ""},
        {"another move to a row empties the text",
         [](Picker& p) {
             // Up comes well within the pause, so it is the move from DEF to ABC that clears the
             // text, not the time.
             p.type('d', 10);
             p.key(Qt::Key_Up, 10);
         },
         "ABC Towarzystwo Ubezpieczeń", ""},
    };
    for (const auto& c : cases) {
        // A new picker for each case, so that no row, text or clock time carries over.
        Picker p;
        c.keys(p);
        EXPECT_EQ(p.current(), c.row) << c.what;
        EXPECT_EQ(p.zest->grid()->searchText(), c.text) << c.what;
    }
}

TEST(Picker, enterSpaceAndClicksToggleWithTheRowColours) {
    Picker p;
    auto* m = p.zest->model();
    auto background = [m](int row) { return m->data(m->index(row, 0), Qt::BackgroundRole); };
    auto tick = [m](int row) { return m->data(m->index(row, 1), Qt::CheckStateRole); };
    ASSERT_EQ(tick(0), Qt::Checked) << "the all-row is ticked when the window opens";
    EXPECT_EQ(background(0), QColor(64, 64, 255));
    p.type('d', 10);
    // Space comes 10 ms after the letter, while a search could still be extended, and must toggle
    // the row rather than add a blank to the prefix.
    p.key(Qt::Key_Space, 10, " ");
    const int def = p.zest->grid()->currentIndex().row();
    EXPECT_EQ(tick(def), Qt::Checked);
    EXPECT_EQ(background(def), QColor(64, 64, 255));
    EXPECT_EQ(tick(0), Qt::Unchecked) << "a real entry unticks the all-row";
    EXPECT_EQ(background(0), QColor(255, 255, 255));
    p.key(Qt::Key_Return, 10);
    EXPECT_EQ(tick(def), Qt::Unchecked);
    // Emitting the signal runs what is connected to it without a mouse press, so the view does not
    // move its current row as it would for a real click. The check on the current row below
    // therefore concerns the toggle alone.
    emit p.zest->grid()->clicked(m->index(0, 0));
    EXPECT_EQ(tick(0), Qt::Checked);
    EXPECT_EQ(p.current(), "DEF Firma") << "a toggle leaves the current row";
}

TEST(Picker, everyWayOfClosingKeepsTheTicksAndTheBoxesShowThem) {
    // Each entry must end the dialog, "Anuluj" included, and all four are held to the same
    // results: no way of closing discards the ticks.
    const std::vector<std::pair<const char*, std::function<void(QDialog*)>>> closings = {
        {"Anuluj", [](QDialog* d) { control<QPushButton>(d, "Command2")->click(); }},
        {"Zatwierdź", [](QDialog* d) { control<QPushButton>(d, "Command1")->click(); }},
        {"Esc in the grid",
         [](QDialog* d) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(control<QWidget>(d, "Grd_search1"), &e);
         }},
        {"the close box", [](QDialog* d) { d->close(); }},
    };
    for (const auto& [how, close] : closings) {
        Criteria w;
        w.captureCharts();
        bool seen = false;
        // Queued before the click below, since that click does not return while the modal picker
        // is open; the timer fires inside the picker's own event loop. The closing is copied by
        // name into the capture because a structured binding cannot be captured by reference
        // before C++20.
        QTimer::singleShot(0, [&, close = close] {
            auto* zest = qobject_cast<stats::ZestSlo2*>(QApplication::activeModalWidget());
            // Without the picker the lambda leaves early and `seen` stays false, which the
            // assertion after the click reports.
            if (zest == nullptr)
                return;
            seen = true;
            // Each letter after a long pause: a new search.
            zest->grid()->setClock([t = qint64(0)]() mutable { return t += 100000; });
            // Each reading of the clock is 100000 ms after the last, so "d" is sought alone and
            // not as "AD". The letters land on ABC and DEF, and the space after each ticks that
            // row.
            for (const char* text : {"a", "d"}) {
                QKeyEvent e(QEvent::KeyPress, Qt::Key(QChar(text[0]).toUpper().unicode()),
                            Qt::NoModifier, QString::fromLatin1(text));
                QApplication::sendEvent(zest->grid(), &e);
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
                QApplication::sendEvent(zest->grid(), &space);
            }
            close(zest);
        });
        w.click("Command4");
        ASSERT_TRUE(seen) << how;
        // One line for each ticked firm, padded to 40 characters, with a line break between the
        // two and none at the end.
        EXPECT_EQ(control<QPlainTextEdit>(w.window.get(), "Edit1")->toPlainText(),
                  QStringLiteral("ABC Towarzystwo Ubezpieczeń").leftJustified(40) + "\n" +
                      QStringLiteral("DEF Firma").leftJustified(40))
            << how;
        w.type("xod1", "01-01-2010");
        w.type("xdo1", "31-12-2010");
        w.click(option("Optiongroup1", 3));
        // The chart request shows that the ticks reach further than the text box: its title joins
        // the names without their padding.
        w.click("Command1");
        ASSERT_EQ(w.charted.size(), 1u) << how;
        EXPECT_EQ(w.charted[0].request.ytul, "(ABC Towarzystwo Ubezpieczeń, DEF Firma)") << how;
    }
}
