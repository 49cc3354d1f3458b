// The criteria window driven by its control names: the enabling rules on the real controls,
// a press of each kind of statistics reaching the chart window, the refusals and their boxes.
#include "chart_cases.h"
#include "charts/windows/moja.h"
#include "classes/date_box.h"
#include "classes/generuj.h"
#include "platform/table/dbf_writer.h"
#include "startup/bledy.h"
#include "stats/sales_csv.h"
#include "support/next_modal.h"
#include "window_fixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using windowtest::control;
using windowtest::Criteria;
using windowtest::option;

namespace {

// Reaches a set of choices the way a user can: breakdown and period first, then the measure,
// the portfolio box, the grouping (the kinds grouping with Ilość polis only after the box was
// ticked and cleared).
// The options stand in their groups in the order of the criteria's codes.
void choose(const Criteria& w, const chartcases::Case& c) {
    // Breakdown and period codes start at 0 while the options are counted from 1, hence the + 1
    // here and on the next line. Measure and grouping codes already start at 1 and are passed as
    // they are: code 2 of the grouping is Optiongroup1/Option2, the agents.
    w.click(option("Optiongroup4", stats::code(c.breakdown) + 1));
    w.click(option("Optiongroup3", stats::code(c.period) + 1));
    w.click(option("Optiongroup2", stats::code(c.measure)));
    // The box comes after the measure, because ticking it while "Przypis i Inkaso" is chosen puts
    // the measure back to "Przypis" and disables that option.
    if (c.split)
        w.click("Check1");
    else if (c.grouping == stats::Grouping::Kinds && c.measure == stats::Measure::Policies) {
        // "Ilość polis" disables the kinds option. Two clicks tick the box and clear it again,
        // which enables the option and leaves the box unticked, so the last click below can reach
        // it.
        w.click("Check1");
        w.click("Check1");
    }
    // The grouping has to be the last click: choosing "Ilość polis" or ticking the box can move it
    // to Optiongroup1/Option3, which would undo a grouping picked earlier.
    w.click(option("Optiongroup1", stats::code(c.grouping)));
}

// Fills the first period from the arguments and, if asked, the second with the whole of 2011.
// Callers pass true for `second` after choosing the comparison, since po1 and po2 stay hidden
// until then.
void typeDates(const Criteria& w, const QString& from, const QString& to, bool second) {
    w.type("xod1", from);
    w.type("xdo1", to);
    if (second) {
        w.type("po1", "01-01-2011");
        w.type("po2", "31-12-2011");
    }
}

// Types the dates into xod1, xdo1, po1 and po2, as many as given.
void typeInOrder(const Criteria& w, const QStringList& dates) {
    const char* boxes[] = {"xod1", "xdo1", "po1", "po2"};
    // The bound of 4 keeps the index inside `boxes`. Two dates fill the first period and leave po1
    // and po2 untouched.
    for (int i = 0; i < dates.size() && i < 4; ++i)
        w.type(boxes[i], dates[i]);
}

// Appends one policy to pol.dbf as the agency program does: the record, then the header's count.
void appendPolicy(const QString& folder, const fixture::Policy& p) {
    table::DbfWriter w(folder + QStringLiteral("/pol.dbf"));
    // One value for each field of the table's own layout, default-made, so the fields not named
    // below go into the record with that default.
    std::vector<table::Value> values(w.layout().fields.size());
    const std::pair<const char*, table::Value> fields[] = {
        {"tu", table::Value::text(p.tu)},       {"rodz", table::Value::text(p.rodz)},
        {"ser", table::Value::text(p.ser)},     {"pol", table::Value::text(p.pol)},
        {"rek", table::Value::text(p.rek)},     {"agent", table::Value::text(p.agent)},
        {"sdata", table::Value::date(p.sdata)}, {"przyp", table::Value::number(p.przyp)},
        {"ink0", table::Value::number(p.ink0)},
    };
    // Values are placed by field name, so the order of the list above need not match the table. A
    // negative index turned into size_t would be huge, and at() would throw instead of writing
    // outside the vector.
    for (const auto& [name, value] : fields)
        values.at(static_cast<size_t>(w.fieldIndex(QString::fromLatin1(name)))) = value;
    w.append(values);
}

// Cuts pol.dbf down to its first `keep` records in place, as packing the table leaves it.
void keepFirstPolicies(const QString& folder, quint32 keep) {
    // Works on the raw DBF header: the record count lies in bytes 4 to 7, the header length in 8
    // and 9, the record length in 10 and 11, each with the low byte first. `keep` must not exceed
    // the present count, or the resize would lengthen the file instead of cutting it. The function
    // returns void, as the ASSERT macros require.
    QFile f(folder + QStringLiteral("/pol.dbf"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(12);
    // The cast to an unsigned byte matters where char is signed: a byte of 0x80 or more would
    // become negative and spoil the length put together from it.
    const auto byteAt = [&](int i) { return static_cast<quint8>(header[i]); };
    // The shift binds tighter than the |, so bytes 0x61 and 0x01 give 0x61 + 0x100 = 353.
    const qint64 headerLength = byteAt(8) | byteAt(9) << 8;
    const qint64 recordLength = byteAt(10) | byteAt(11) << 8;
    // The count split into four bytes, lowest first: a keep of 3 is written as 03 00 00 00.
    const char count[4] = {static_cast<char>(keep & 0xFF), static_cast<char>(keep >> 8 & 0xFF),
                           static_cast<char>(keep >> 16 & 0xFF), static_cast<char>(keep >> 24)};
    // Reading the 12 header bytes left the position behind the count, so it has to be moved back
    // before the write.
    ASSERT_TRUE(f.seek(4));
    ASSERT_EQ(f.write(count, 4), 4);
    // The product is taken in 64 bits because recordLength is a qint64. The result is the offset
    // just past the last record kept.
    const qint64 end = headerLength + recordLength * keep;
    ASSERT_TRUE(f.resize(end));
    // Resizing does not put the position at the new end, so it is set there before the end-of-file
    // mark 0x1A is written right after the last kept record.
    ASSERT_TRUE(f.seek(end));
    ASSERT_EQ(f.write("\x1A", 1), 1);
}

} // namespace

// Checks the window as it opens, before any click or typing: captions, first options, hidden
// controls and the three lists with their "all" row. Other tests start from this state and click
// just what differs from it.
TEST(CriteriaWindow, opensWithItsCaptionsAndEveryDimensionAtItsAllRow) {
    Criteria w;
    QWidget* win = w.window.get();
    EXPECT_EQ(win->windowTitle(), " TALVEN - Statystyka (wykresy)");
    EXPECT_FALSE(win->windowFlags() & Qt::WindowMaximizeButtonHint);
    const std::pair<const char*, const char*> captions[] = {
        {"Label1", " Kryteria wyboru "},
        {"Label3", " Wybierz Firmę/Firmy "},
        {"Label4", " Podaj rodzaj/e ubezpieczenia"},
        {"Label2", " Podaj  Agenta/ów "},
        {"Label8", " Podaj zakres dat:"},
        {"Label15", "OD :"},
        {"Label20", "DO :"},
        {"Label6", "Okresów do porównania"},
        {"Label5", "DO :"},
        {"Label7", " Opcje wykresów (co uwzględniać "},
        {"Label9", "(portfel ubezpieczeń)"},
    };
    for (const auto& [name, text] : captions)
        EXPECT_EQ(control<QLabel>(win, name)->text(), QString::fromUtf8(text)) << name;
    const std::pair<const char*, const char*> buttons[] = {
        {"Command4", "&Firma/y"},
        {"Command5", "&Rodzaj/e"},
        {"Command6", "&Agent/ci"},
        {"Command1", "  &Twórz wykresy"},
        {"Command3", ""},
        {"Check1", "Struktura sprzedaży "},
        {"Optiongroup1/Option1", "w robiciu na Rodzaje ubezp."},
        {"Optiongroup1/Option2", "w rozbiciu na Agentów"},
        {"Optiongroup1/Option3", "w rozbiciu na Firmy ubezp."},
        {"Optiongroup2/Option1", "Przypis"},
        {"Optiongroup2/Option2", "Ilość polis"},
        {"Optiongroup2/Option3", "Przypis i Inkaso"},
        {"Optiongroup2/Option4", "Inkaso"},
        {"Optiongroup4/Option1", "Ogółem"},
        {"Optiongroup4/Option2", "Szczegółowo w rozbiciu na miesiące"},
        {"Optiongroup3/Option1", "Wybrany okres"},
        {"Optiongroup3/Option2", "Okresy do porównania"},
    };
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(w.button(name)->text(), QString::fromUtf8(text)) << name;
    // The first option of each of the four groups is the opening choice, which is why the tests
    // below leave out the clicks for a single period, a total and the premium by kinds.
    for (const char* first : {"Optiongroup1/Option1", "Optiongroup2/Option1",
                              "Optiongroup4/Option1", "Optiongroup3/Option1"})
        EXPECT_TRUE(w.button(first)->isChecked()) << first;
    EXPECT_FALSE(w.button("Check1")->isChecked());
    // isVisibleTo asks whether the control would appear if the window were shown. isVisible would
    // be false for every control of a window not yet on the screen and so would prove nothing.
    for (const char* hidden : {"po1", "po2", "Label5", "Label6", "Generuj1", "Command7"})
        EXPECT_FALSE(control<QWidget>(win, hidden)->isVisibleTo(win)) << hidden;
    EXPECT_EQ(control<classes::Generuj>(win, "Generuj1")->label()->text(),
              "Momencik generuję dane ...");
    // The row is padded with blanks to 40 characters: the text has 25, so 15 blanks follow. Edit3
    // is padded in the same way, while the row in Edit2 is not padded.
    EXPECT_EQ(control<QPlainTextEdit>(win, "Edit1")->toPlainText(),
              QStringLiteral(" *  Wszystkie towarzystwa").leftJustified(40));
    EXPECT_EQ(control<QPlainTextEdit>(win, "Edit2")->toPlainText(), "*    Wszystkie rodzaje");
    EXPECT_EQ(control<QPlainTextEdit>(win, "Edit3")->toPlainText(),
              QStringLiteral(" *Wszyscy agenci").leftJustified(40));
    // The opened window is recorded in the program's taforma.
    EXPECT_EQ(w.program.taforma, win);
}

// Replays each list of clicks on a window of its own and compares the resulting state with the
// table. The rows also record which choices are moved by others: with agents chosen, "Ilość polis"
// moves the grouping to companies and disables both the kinds option and the Command5 button.
TEST(CriteriaWindow, enablingRulesOnTheControls) {
    struct Case {
        const char* what;
        QStringList clicks;
        QStringList checked;  // every checked option or box
        QStringList disabled; // every disabled one among the ruled controls
        bool secondPeriod = false;
    };
    // The controls whose enabling is compared in every case. A path missing from a case's
    // `disabled` list must therefore be enabled, so a new rule on another control needs an entry
    // here too.
    const QStringList ruled = {"Optiongroup1/Option1", "Command5", "Optiongroup2/Option3",
                               "Optiongroup4/Option2", "Optiongroup3/Option2"};
    // Months and a comparison exclude each other: choosing one disables the option for the other
    // until it is given up, as the last two cases show. The case with the box cleared again is the
    // way choose() takes to reach the kinds grouping with "Ilość polis".
    const std::vector<Case> cases = {
        {"opening",
         {},
         {"Optiongroup1/Option1", "Optiongroup2/Option1", "Optiongroup4/Option1",
          "Optiongroup3/Option1"},
         {}},
        {"Ilość polis while grouping by agents",
         {"Optiongroup1/Option2", "Optiongroup2/Option2"},
         {"Optiongroup1/Option3", "Optiongroup2/Option2", "Optiongroup4/Option1",
          "Optiongroup3/Option1"},
         {"Optiongroup1/Option1", "Command5"}},
        {"the portfolio box with both measures by months",
         {"Optiongroup2/Option3", "Optiongroup4/Option2", "Check1"},
         {"Optiongroup1/Option3", "Optiongroup2/Option1", "Check1", "Optiongroup4/Option2",
          "Optiongroup3/Option1"},
         {"Optiongroup1/Option1", "Command5", "Optiongroup2/Option3", "Optiongroup3/Option2"}},
        {"Inkaso after Ilość polis with the box ticked",
         {"Check1", "Optiongroup2/Option2", "Optiongroup2/Option4"},
         {"Optiongroup1/Option3", "Optiongroup2/Option4", "Check1", "Optiongroup4/Option1",
          "Optiongroup3/Option1"},
         {"Optiongroup1/Option1", "Command5"}},
        {"the box cleared again",
         {"Optiongroup2/Option2", "Check1", "Check1", "Optiongroup1/Option1"},
         {"Optiongroup1/Option1", "Optiongroup2/Option2", "Optiongroup4/Option1",
          "Optiongroup3/Option1"},
         {}},
        {"a comparison",
         {"Optiongroup3/Option2"},
         {"Optiongroup1/Option1", "Optiongroup2/Option1", "Optiongroup4/Option1",
          "Optiongroup3/Option2"},
         {"Optiongroup4/Option2"},
         true},
        {"months after a comparison's end",
         {"Optiongroup3/Option2", "Optiongroup3/Option1", "Optiongroup4/Option2"},
         {"Optiongroup1/Option1", "Optiongroup2/Option1", "Optiongroup4/Option2",
          "Optiongroup3/Option1"},
         {"Optiongroup3/Option2"}},
    };
    // The twelve options and boxes that can be checked. Each is tested both ways, so an option
    // left checked by mistake fails just as a missing one does.
    const QStringList checkable = {"Optiongroup1/Option1", "Optiongroup1/Option2",
                                   "Optiongroup1/Option3", "Optiongroup2/Option1",
                                   "Optiongroup2/Option2", "Optiongroup2/Option3",
                                   "Optiongroup2/Option4", "Check1",
                                   "Optiongroup4/Option1", "Optiongroup4/Option2",
                                   "Optiongroup3/Option1", "Optiongroup3/Option2"};
    for (const auto& c : cases) {
        // A fresh window for each case, so that no choice of the case before can enable or disable
        // anything here.
        Criteria w;
        for (const auto& path : c.clicks)
            w.click(path);
        for (const auto& path : checkable)
            EXPECT_EQ(w.button(path)->isChecked(), c.checked.contains(path))
                << c.what << ": " << path.toStdString();
        for (const auto& path : ruled)
            EXPECT_EQ(w.button(path)->isEnabled(), !c.disabled.contains(path))
                << c.what << ": " << path.toStdString();
        // The second period's two boxes and two labels appear and disappear together with the
        // comparison.
        for (const char* second : {"po1", "po2", "Label5", "Label6"})
            EXPECT_EQ(control<QWidget>(w.window.get(), second)->isVisibleTo(w.window.get()),
                      c.secondPeriod)
                << c.what << ": " << second;
    }
}

// Runs every chart case through the real window and compares the chart with the case's title and
// legends, and the sales with those computed directly from the same input. The choices are
// asserted before the press, so a click that did not take effect is told apart from a wrong
// result.
TEST(CriteriaWindow, eachKindOfStatisticsOpensTheChartWindowWithItsChart) {
    for (const chartcases::Case& c : chartcases::cases()) {
        SCOPED_TRACE(c.name);
        Criteria w;
        choose(w, c);
        // `od` must not be null, as its first character is read. If it is empty, both dates fall
        // back to the whole of 2010, whatever `doo` holds.
        typeDates(w, *c.od ? c.od : "01-01-2010", *c.od ? c.doo : "31-12-2010",
                  c.period == stats::Period::Comparison);
        const stats::PressInput asked = chartcases::pressInput(c);
        const stats::PressInput given = w.window->state().pressInput();
        ASSERT_EQ(given.grouping, asked.grouping);
        ASSERT_EQ(given.measure, asked.measure);
        ASSERT_EQ(given.split, asked.split);
        ASSERT_EQ(given.breakdown, asked.breakdown);
        ASSERT_EQ(given.period, asked.period);

        // The chart window opens modally; read it, then close it as the user does.
        bool opened = false;
        QString title, salesCsv, op2;
        QStringList legends;
        bool maximised = false;
        // Has to be set before the click, since the click does not return until the modal chart
        // window is closed. The lambda may hold the locals by reference because it runs inside
        // that click, while they are still alive.
        support::onNextModal<charts::Moja>([&](charts::Moja* moja) {
            opened = true;
            // The settings belong to the chart window, so what the checks need is copied into the
            // locals before the window is closed.
            const chart::Settings& s = moja->chartWidget()->chart().settings();
            title = s.title;
            for (const auto& series : s.series)
                legends << series.legend;
            salesCsv = stats::salesCsv(moja->session().sales);
            op2 = moja->session().request.OP2;
            maximised = moja->windowState().testFlag(Qt::WindowMaximized);
            EXPECT_EQ(moja->parentWidget(), w.window.get());
            // Closing the chart window ends its modal loop and lets the click below return.
            moja->reject();
        });
        w.click("Command1");
        // Comes before the other checks because the locals are still empty if no chart window
        // opened, and endsWith is true for an empty op2.
        ASSERT_TRUE(opened);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(legends, c.legends);
        EXPECT_TRUE(maximised);
        EXPECT_TRUE(c.title.endsWith(op2));
        // The expected sales come from the same input without the window, so a difference points
        // at what the window did on the way from its controls to the request.
        EXPECT_EQ(salesCsv, stats::salesCsv(chartcases::agency().press(asked).sales));
        EXPECT_TRUE(w.dialogs.messages().empty());
        EXPECT_FALSE(w.dialogs.status().has_value());
        // Back in the criteria window with the choices kept.
        EXPECT_FALSE(control<QWidget>(w.window.get(), "Generuj1")->isVisibleTo(w.window.get()));
        EXPECT_TRUE(w.button(option("Optiongroup2", stats::code(c.measure)))->isChecked());
        EXPECT_TRUE(w.button(option("Optiongroup1", stats::code(c.grouping)))->isChecked());
    }
}

// Takes one press by agents and checks the request field by field, together with the notice that
// stood on the screen at the moment the result was handed over.
TEST(CriteriaWindow, thePressShowsTheNoticeBeforeComputingAndHandsOverTheRequest) {
    Criteria w;
    // From here on a press puts its result into `charted` instead of opening the modal chart
    // window, so the click returns by itself.
    w.captureCharts();
    w.click(option("Optiongroup1", 2));
    typeDates(w, "01-01-2010", "31-12-2010", false);
    w.click("Command1");
    ASSERT_EQ(w.charted.size(), 1u);
    // The status was taken down at the moment of the handover. Reading it after the click would
    // find it already cleared, as the last check of this test demands.
    EXPECT_EQ(w.statusWhenCharted.front(), "Przygotowuje dane... proszę czekać...");
    const stats::StatRequest& r = w.charted.front().request;
    EXPECT_EQ(r.grouping, stats::Grouping::Agents);
    EXPECT_EQ(r.xax, "Agenci");
    EXPECT_EQ(r.OP2, "Przypis");
    EXPECT_EQ(r.yax, "Wartość");
    EXPECT_EQ(r.yod, fixture::d("01-01-2010"));
    EXPECT_EQ(r.ydo, fixture::d("31-12-2010"));
    EXPECT_FALSE(w.dialogs.status().has_value()) << "the notice is gone after the chart";
}

// The window's event loop turns while the press computes under its notice; "Anuluj" in any
// part of it opens no chart and leaves the window as before the press; the next press charts.
TEST(CriteriaWindow, anulujInAnyPartOfThePressOpensNoChartAndTheNextPressCharts) {
    struct Case {
        bool comparison;
        QString stage;
    };
    // One case for each stage in which the press can be cancelled. The second period's stage needs
    // a comparison; the other three are met with a single period.
    const Case cases[] = {
        {false, stats::kGroupsStage},
        {false, stats::kFirstPeriodStage},
        {false, stats::kSalesStage},
        {true, stats::kSecondPeriodStage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage.toStdString());
        Criteria w;
        w.captureCharts();
        if (c.comparison)
            w.click("Optiongroup3/Option2");
        typeDates(w, "01-01-2010", "31-12-2010", c.comparison);
        QStringList seen; // the status at each turn of the event loop
        // Declared after `w` and `seen` and so destroyed before them, which matters because its
        // handler holds references to both.
        QTimer turns;
        // Collects the distinct texts, leaving out moments without a status. However many times
        // the loop turns, the notice is listed once.
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const QString now = w.dialogs.status().value_or(QString());
            if (!now.isEmpty() && !seen.contains(now))
                seen.append(now);
        });
        // An interval of 0 fires whenever the event loop gets a turn, so the handler runs during
        // the press if the press lets the loop run.
        turns.start(0);
        w.dialogs.pressCancelWhen([&c](const core::JobReport& r) { return r.stage == c.stage; });
        w.click("Command1");
        // Exactly one entry: an empty list would mean that the event loop never turned under the
        // notice, and a second entry that another status was shown.
        EXPECT_EQ(seen, QStringList{charts::Wyjscie2::kNotice});
        EXPECT_EQ(w.dialogs.jobOutcomes(), std::vector{core::Job::Outcome::Cancelled});
        // The last progress report is still of the cancelled stage, so no later stage was begun.
        EXPECT_EQ(w.dialogs.progress().back().stage, c.stage);
        EXPECT_TRUE(w.charted.empty());
        EXPECT_TRUE(w.dialogs.messages().empty());
        EXPECT_FALSE(w.dialogs.status().has_value());
        EXPECT_FALSE(control<QWidget>(w.window.get(), "Generuj1")->isVisibleTo(w.window.get()));

        // Empties the record of the first press, so that the outcomes compared below are those of
        // the second press alone: one Done and no Cancelled before it.
        w.dialogs.clear();
        w.click("Command1");
        turns.stop();
        ASSERT_EQ(w.charted.size(), 1u);
        EXPECT_EQ(w.dialogs.jobOutcomes(), std::vector{core::Job::Outcome::Done});
        // The second press was made without touching a control, so its period shows that the
        // choice outlived the cancelled press.
        EXPECT_EQ(w.charted[0].request.period,
                  c.comparison ? stats::Period::Comparison : stats::Period::Single);
    }
}

// Each case brings the window into a state that the press must refuse, then expects exactly one
// box, no chart, no notice left behind and, where given, the focus in the box to be corrected.
TEST(CriteriaWindow, refusalsShowTheirBoxAndOpenNoChart) {
    struct Case {
        const char* what;
        std::function<void(Criteria&)> setUp;
        ui::Message box;
        // The control that has the focus after the refusal; nullptr leaves the focus unchecked.
        // Most cases end in the first date box, hence the default.
        const char* focus = "xod1";
    };
    const ui::Message datesBox{"Proszę wprowadzić daty\t", "Uwaga", ui::Icon::Information,
                               ui::Buttons::CancelTryContinue};
    const std::vector<Case> cases = {
        {"no dates", [](Criteria&) {}, datesBox},
        {"the last day missing", [](Criteria& w) { w.type("xod1", "01-01-2010"); }, datesBox},
        {"a comparison without its second period",
         [](Criteria& w) {
             // With the comparison chosen, a complete first period is not enough: po1 and po2 are
             // still empty, and the same box appears as with no dates at all.
             w.click(option("Optiongroup3", 2));
             typeDates(w, "01-01-2010", "31-12-2010", false);
         },
         datesBox},
        {"a first period that ends before it begins",
         [](Criteria& w) { typeDates(w, "31-12-2010", "01-01-2010", false); },
         {"Niepoprawny zakres dat.\r\n31-12-2010 - 01-01-2010\r\nProszę poprawić daty.", "UWAGA",
          ui::Icon::Stop, ui::Buttons::Ok, 0, ui::kNoDefaultButton}},
        {"a second period that ends before it begins",
         [](Criteria& w) {
             // The first period is in order here, so the box must name the second period's dates
             // and the focus must go to po1 instead of xod1.
             w.click(option("Optiongroup3", 2));
             typeDates(w, "01-01-2010", "31-12-2010", false);
             w.type("po1", "31-12-2011");
             w.type("po2", "01-01-2011");
         },
         {"Niepoprawny zakres dat.\r\n31-12-2011 - 01-01-2011\r\nProszę poprawić daty.", "UWAGA",
          ui::Icon::Stop, ui::Buttons::Ok, 0, ui::kNoDefaultButton},
         "po1"},
        {"months over a range of more months than columns",
         [](Criteria& w) {
             // January 2000 to December 2010 is 11 years of 12 months, 132 columns against the 99
             // that the message names.
             w.click(option("Optiongroup4", 2));
             typeDates(w, "01-01-2000", "31-12-2010", false);
         },
         {"Zbyt długi zakres dat: wykres w rozbiciu na miesiące mieści najwyżej 99 kolumn danych. "
          "Proszę skrócić zakres dat.\t",
          "Błąd", ui::Icon::Stop, ui::Buttons::Ok},
         nullptr},
        {"a text that is no date left in a box",
         [](Criteria& w) {
             typeDates(w, "01-01-2010", "31-12-2010", false);
             w.dialogs.clear();
             // setText puts the text in without typing or leaving the box, so the bad date is
             // still there when the press comes and the press itself has to refuse it.
             control<QLineEdit>(w.window.get(), "xdo1")->setText("31-02-2010");
         },
         classes::DateBox::refusal("31-02-2010"), "xdo1"},
    };
    for (const auto& c : cases) {
        Criteria w;
        // A widget can become the focus widget only in a shown, active window, and the check at
        // the end of the loop depends on that.
        w.show();
        w.captureCharts();
        c.setUp(w);
        // Drops whatever the set-up itself may have shown, so the single box counted below comes
        // from the press.
        w.dialogs.clear();
        w.click("Command1");
        EXPECT_TRUE(w.charted.empty()) << c.what;
        const auto boxes = w.dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, c.box.text) << c.what;
        EXPECT_EQ(boxes[0].title, c.box.title) << c.what;
        EXPECT_EQ(boxes[0].icon, c.box.icon) << c.what;
        EXPECT_EQ(boxes[0].buttons, c.box.buttons) << c.what;
        // Compares the button that is highlighted when the box opens. For the range boxes this is
        // none, even though they have an OK button.
        EXPECT_EQ(ui::preselected(boxes[0]), ui::preselected(c.box)) << c.what;
        EXPECT_FALSE(w.dialogs.status().has_value()) << c.what;
        EXPECT_FALSE(control<QWidget>(w.window.get(), "Generuj1")->isVisibleTo(w.window.get()))
            << c.what;
        if (c.focus != nullptr) {
            EXPECT_EQ(QApplication::focusWidget(),
                      control<QWidget>(w.window.get(), QString::fromLatin1(c.focus)))
                << c.what;
        }
    }
}

// Uses a chart function that throws, so the fault strikes at the very end of the press, when the
// data is ready and the notice still has to be taken down.
TEST(CriteriaWindow, aFaultInThePressIsReportedAndEndsIt) {
    Criteria w;
    w.window->setShowChart([](const stats::PressResult&) { throw std::runtime_error("awaria"); });
    typeDates(w, "01-01-2010", "31-12-2010", false);
    w.click("Command1");
    const auto boxes = w.dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    // The fault's own text is no user's: the report tells it in Polish.
    EXPECT_TRUE(boxes[0].text.startsWith("Nr błędu: 1\rKomunikat: Nieoczekiwany błąd programu.\r"
                                         "Wywołane z procedury: wyjscie2.command1.click\rBłąd w "
                                         "linii nr: "))
        << boxes[0].text.toStdString();
    // The start and the end are compared separately because the line number stands between them,
    // and it may change whenever the code does.
    EXPECT_TRUE(
        boxes[0].text.endsWith("\rOdpisz powyższą informację i skontaktuj się z autorem\t"));
    EXPECT_EQ(boxes[0].title, "Błąd");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Stop);
    // The notice and the Generuj1 panel must go away also when the press ends by an exception;
    // otherwise the window would look busy for good.
    EXPECT_FALSE(w.dialogs.status().has_value());
    EXPECT_FALSE(control<QWidget>(w.window.get(), "Generuj1")->isVisibleTo(w.window.get()));
}

// Shows which spellings of a date a box takes: one or two digits for day and month, hyphens, dots
// or slashes, no separators at all, and a short year, so "1.3.10" becomes 1 March 2010. Mixed
// separators and days that do not exist are refused.
TEST(CriteriaWindow, dateTextsAreCheckedWhereTyped) {
    struct Case {
        const char* text;
        bool refused;
        QDate date;
    };
    const std::vector<Case> cases = {
        {"15-03-2010", false, fixture::d("15-03-2010")},
        {"", false, QDate()},
        {"31-02-2010", true, {}},
        {"1-3-2010", false, fixture::d("01-03-2010")},
        {"15032010", false, fixture::d("15-03-2010")},
        {"1.3.10", false, fixture::d("01-03-2010")},
        {"1/3/2010", false, fixture::d("01-03-2010")},
        {"1-3.2010", true, {}},
        {"32.1.2010", true, {}},
    };
    for (const auto& c : cases) {
        Criteria w;
        // A known date goes in first. A refused text must leave it in place, while an empty text
        // must replace it with no date, and without this line the two outcomes would look the
        // same.
        w.type("xod1", "01-01-2000");
        w.type("xod1", c.text);
        const auto boxes = w.dialogs.messages();
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.text;
        if (c.refused) {
            EXPECT_EQ(boxes[0].text, classes::DateBox::refusal(c.text).text);
            EXPECT_EQ(w.window->state().xod1, fixture::d("01-01-2000")) << c.text;
        } else {
            // For the empty text both sides are an invalid QDate, which compare as equal.
            EXPECT_EQ(w.window->state().xod1, c.date) << c.text;
            EXPECT_EQ(control<QLineEdit>(w.window.get(), "xod1")->text(),
                      c.date.isValid() ? table::Environment::formatDate(c.date) : QString())
                << "shown as the program writes dates once the box is left";
        }
    }
    // The cases above compare with refusal() itself and would follow any change of its wording, so
    // the words are fixed here once.
    EXPECT_EQ(classes::DateBox::refusal("31-02-2010").text,
              "\"31-02-2010\" nie jest datą. Proszę wpisać datę w postaci DD-MM-RRRR (np. "
              "31-12-2010) albo zostawić pole puste.\t");
}

TEST(CriteriaWindow, theCalendarOfEachDateBoxPutsItsDayIntoThePeriod) {
    struct Case {
        const char* box;
        // A pointer to member, so that each row names the field of the criteria in which its box
        // must store the date.
        QDate stats::CriteriaState::*date;
    };
    const Case cases[] = {{"xod1", &stats::CriteriaState::xod1},
                          {"xdo1", &stats::CriteriaState::xdo1},
                          {"po1", &stats::CriteriaState::po1},
                          {"po2", &stats::CriteriaState::po2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Criteria w;
        w.click(option("Optiongroup3", 2)); // the second period's boxes shown
        w.show();
        auto* box = control<QLineEdit>(w.window.get(), QString::fromLatin1(c.box));
        // The box needs the focus before F4, the key that opens its calendar.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F4);
        auto* calendar = control<QCalendarWidget>(box, QStringLiteral("Olecalendar1"));
        calendar->setSelectedDate(QDate(2010, 3, 15));
        // Return goes to the table view inside the calendar, as that is the widget which holds the
        // grid of days and takes the keys.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
        EXPECT_EQ(box->text(), QStringLiteral("15-03-2010"));
        EXPECT_EQ(w.window->state().*c.date, QDate(2010, 3, 15));
        EXPECT_TRUE(w.dialogs.messages().empty());
    }
}

// The range is tested when the focus arrives at the Command4 button, without any press of "Twórz
// wykresy". A good range lets the focus stay there; a reversed one shows the box and sends the
// focus back to the first date of the faulty period.
TEST(CriteriaWindow, theDateRangeTestRunsWhenFirmaGetsTheFocus) {
    struct Case {
        const char* what;
        bool comparison;
        QStringList dates; // xod1, xdo1, po1, po2
        QString box;
        const char* focus;
    };
    const std::vector<Case> cases = {
        {"a good range", false, {"01-01-2010", "31-12-2010"}, {}, "Command4"},
        {"the first period reversed",
         false,
         {"31-12-2010", "01-01-2010"},
         "Niepoprawny zakres dat.\r\n31-12-2010 - 01-01-2010\r\nProszę poprawić daty.",
         "xod1"},
        {"the second period reversed",
         true,
         {"01-01-2010", "31-12-2010", "31-12-2011", "01-01-2011"},
         "Niepoprawny zakres dat.\r\n31-12-2011 - 01-01-2011\r\nProszę poprawić daty.",
         "po1"},
    };
    for (const auto& c : cases) {
        Criteria w;
        w.show();
        if (c.comparison)
            w.click(option("Optiongroup3", 2));
        typeInOrder(w, c.dates);
        // The focus is first put into a date box, so that the next line is a real change of focus.
        // A widget that already has it would get no focus event and the test of the range would
        // not run.
        control<QWidget>(w.window.get(), "xod1")->setFocus();
        w.button("Command4")->setFocus();
        const auto shown = w.dialogs.messages();
        ASSERT_EQ(shown.size(), c.box.isEmpty() ? 0u : 1u) << c.what;
        if (!c.box.isEmpty()) {
            EXPECT_EQ(shown[0].text, c.box);
            EXPECT_EQ(shown[0].title, "UWAGA");
            EXPECT_EQ(shown[0].icon, ui::Icon::Stop);
            EXPECT_EQ(shown[0].buttons, ui::Buttons::Ok);
            EXPECT_EQ(ui::preselected(shown[0]), std::nullopt) << "its OK is not highlighted";
        }
        EXPECT_EQ(QApplication::focusWidget(),
                  control<QWidget>(w.window.get(), QString::fromLatin1(c.focus)))
            << c.what;
        // The caption of the focused picker button is drawn in its focus colour.
        EXPECT_EQ(w.button("Command4")->palette().color(QPalette::ButtonText),
                  c.box.isEmpty() ? QColor(163, 7, 31) : QColor(Qt::black))
            << c.what;
    }
}

// Changes pol.dbf on the disk between two presses of the same open window. The second result must
// follow the change, so table contents may not be carried over from one press to the next.
TEST(CriteriaWindow, eachPressReadsTheAgencyTablesAsTheyAreAtThatPress) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> change;
        QString second; // the second press's sales
    };
    // Premium by company in 2010: ABC p1 + p2, DEF p3 + p4, ŁAD nothing.
    const QString before = fixture::expectedCsv(1, {"1300.50;ABC", "350.25;DEF", "0.00;ŁAD"});
    const std::vector<Case> cases = {
        {"policies appended",
         [](const QString& folder) {
             // Adds 49.50 to the 1300.50 of ABC, giving 1350.00. The second policy is dated
             // 31-12-2010, the last day of the range, so its 10.00 for ŁAD also shows that the end
             // date counts.
             appendPolicy(folder, fixture::policy("ABC", "301001", "8", "02",
                                                  fixture::d("01-06-2010"), 49.50));
             appendPolicy(folder, fixture::policy("ŁAD", "101001", "9", "07",
                                                  fixture::d("31-12-2010"), 10.00));
         },
         fixture::expectedCsv(1, {"1350.00;ABC", "350.25;DEF", "10.00;ŁAD"})},
        {"the table packed down to its first three policies",
         [](const QString& folder) { keepFirstPolicies(folder, 3); },
         fixture::expectedCsv(1, {"1300.50;ABC", "250.25;DEF", "0.00;ŁAD"})},
    };
    for (const auto& c : cases) {
        Criteria w;
        w.captureCharts();
        w.click(option("Optiongroup1", 3));
        typeDates(w, "01-01-2010", "31-12-2010", false);
        w.click("Command1");
        // The window stays open and its criteria are not touched, so the changed file is the one
        // difference between the two presses.
        c.change(w.dir.path());
        w.click("Command1");
        EXPECT_TRUE(w.dialogs.messages().empty()) << c.what;
        ASSERT_EQ(w.charted.size(), 2u) << c.what;
        EXPECT_EQ(stats::salesCsv(w.charted[0].sales), before) << c.what;
        EXPECT_EQ(stats::salesCsv(w.charted[1].sales), c.second) << c.what;
    }
}

// After a refusal the dates are still reversed. Closing the window can pass the focus to Command4,
// where the range is tested, and the user would then meet the same box again while leaving.
TEST(CriteriaWindow, leavingAfterARefusedPressNeverRunsTheRangeTest) {
    struct Case {
        const char* what;
        bool comparison;
        QStringList dates; // xod1, xdo1, po1, po2
        bool byCommand3;   // else the close box
    };
    const QStringList firstReversed = {"31-12-2010", "01-01-2010"};
    const QStringList secondReversed = {"01-01-2010", "31-12-2010", "31-12-2011", "01-01-2011"};
    const std::vector<Case> cases = {
        {"the first period reversed, Command3", false, firstReversed, true},
        {"the first period reversed, the close box", false, firstReversed, false},
        {"the second period reversed, Command3", true, secondReversed, true},
        {"the second period reversed, the close box", true, secondReversed, false},
    };
    for (const auto& c : cases) {
        Criteria w;
        w.show();
        w.captureCharts();
        if (c.comparison)
            w.click(option("Optiongroup3", 2));
        typeInOrder(w, c.dates);
        w.click("Command1");
        // Makes sure that the dates are really refused; without it the silence checked at the end
        // would prove nothing.
        ASSERT_EQ(w.dialogs.messages().size(), 1u) << c.what << ": the press is refused";
        w.dialogs.clear();
        if (c.byCommand3)
            QTest::mouseClick(w.button("Command3"), Qt::LeftButton);
        else
            w.window->close();
        // The window system activates the window as it goes; the focus then falls on its
        // first control, "Firma/y".
        QApplication::setActiveWindow(w.window.get());
        // Lets the waiting activation and focus events be handled, so that a box caused by them
        // would already be recorded when the checks below run.
        QApplication::processEvents();
        EXPECT_FALSE(w.window->isVisible()) << c.what;
        EXPECT_TRUE(w.dialogs.messages().empty()) << c.what;
        EXPECT_TRUE(w.charted.empty()) << c.what;
    }
}

// pol marked with another page than its bytes and the other tables: by the marks company ŁAD
// finds none of its premium; with the data folder's page every press reads all tables in it.
TEST(CriteriaWindow, eachPressReadsTheTablesInTheDataFoldersCodePage) {
    Criteria w;
    w.captureCharts();
    QFile pol(w.dir.filePath("pol.dbf"));
    // Byte 29 of the DBF header holds the code page mark. It alone is overwritten; the records
    // keep their bytes.
    ASSERT_TRUE(pol.open(QIODevice::ReadWrite) && pol.seek(29));
    ASSERT_EQ(pol.write("\x03", 1), 1);
    // Closing writes out what the file object still buffers, so the press below reads the new
    // mark.
    pol.close();
    w.click(option("Optiongroup1", 3));
    // The range starts in 2009 because ŁAD has no premium in 2010. Its 777.00 is what makes the
    // two readings differ.
    typeDates(w, "01-01-2009", "31-12-2010", false);
    w.click("Command1");
    // Set between the presses on the open window, so the second press must look at the setting
    // again instead of keeping the page it used before.
    w.program.stronaKodowa = table::CodePage::fromSetting(u"1250");
    w.click("Command1");
    ASSERT_EQ(w.charted.size(), 2u);
    // ABC and DEF are plain ASCII and match under either page. The Ł is read from pol as another
    // letter, so the row of ŁAD is there but gets 0.00.
    EXPECT_EQ(stats::salesCsv(w.charted[0].sales),
              fixture::expectedCsv(1, {"1300.50;ABC", "350.25;DEF", "0.00;ŁAD"}));
    EXPECT_EQ(stats::salesCsv(w.charted[1].sales),
              fixture::expectedCsv(1, {"1300.50;ABC", "350.25;DEF", "777.00;ŁAD"}));
}
