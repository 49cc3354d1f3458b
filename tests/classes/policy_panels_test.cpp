// doub's commission split through its boxes, and the utility panels: znizki, mo_wsp, szuk,
// kalen, wstep and info.

#include "classes/doub.h"
#include "classes/info.h"
#include "classes/kalen.h"
#include "classes/mo_wsp.h"
#include "classes/szuk.h"
#include "classes/wstep.h"
#include "classes/znizki.h"
#include "data/calendar_date.h"
#include "support/qt_printers.h"
#include "tests/classes/panel_fixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

using paneltest::enter;
using paneltest::focusName;
using paneltest::named;
using paneltest::typeOver;
using table::Column;
using table::Value;

// Builds a table with a single record and stands on it, so that the panel has a current record to
// show.
table::WorkTable policy(const char* name, const char* agent, double sgwar, double przyp,
                        double ink0) {
    table::WorkTable t(QString::fromLatin1(name), {Column::character(QStringLiteral("agent"), 2),
                                                   Column::numeric(QStringLiteral("sgwar"), 14, 2),
                                                   Column::numeric(QStringLiteral("przyp"), 12, 2),
                                                   Column::numeric(QStringLiteral("ink0"), 12, 2)});
    t.appendRow({Value::text(QString::fromLatin1(agent)), Value::number(sgwar),
                 Value::number(przyp), Value::number(ink0)});
    t.goTop();
    return t;
}

// The order of bases and members matters. UsesApp comes first, so the application is fetched
// before any widget is made. The tables and the commission are declared before the window, so they
// outlive the panel that is handed them, which the window deletes as its child. Tests read the
// results straight from commission.
struct DoubHostWindow : paneltest::UsesApp {
    table::WorkTable pol, polr;
    data::Commission commission;
    QWidget window;
    classes::Doub* doub;

    explicit DoubHostWindow(const char* agent)
        : pol(policy("pol", agent, 100000, 1200, 600)), polr(policy("polr", agent, 150000, 0, 0)) {
        auto* layout = new QVBoxLayout(&window);
        doub = new classes::Doub({pol, polr, commission}, &window);
        layout->addWidget(doub);
        // These boxes start disabled, and a disabled widget cannot take the focus, so edit could
        // not work on them. The boxes xprb and xkwprb are left as they are because no test types
        // into them.
        for (const char* name : {"xpr", "xkwpr", "xpra", "xkwpra"})
            box(name)->setEnabled(true);
        paneltest::showActive(window);
    }
    classes::AmountBox* box(const char* name) const {
        return named<classes::AmountBox>(window, QString::fromLatin1(name));
    }
    // Typing alone is not the end of an edit: the focus then moves to next, as when the user
    // leaves the box. So next has to name a different box that can take the focus.
    void edit(const char* name, const char* text, const char* next) {
        enter(box(name));
        typeOver(box(name), QString::fromLatin1(text));
        enter(box(next));
    }
};

TEST(Doub, BuiltWithTheRecordsAndTheTopUpAtZero) {
    DoubHostWindow h("07");
    const std::pair<const char*, const char*> shown[] = {
        {"Text2", "100 000,00"}, {"Text3", "1 200,00"}, {"Text4", "600,00"},
        {"Text7", "150 000,00"}, {"Text1", "0,00"},     {"xprz", "0,00"},
        {"xin", "0,00"},         {"xpr", "0,00"}};
    for (const auto& [name, text] : shown)
        EXPECT_EQ(h.box(name)->text(), QString::fromLatin1(text)) << name;
    for (const char* name : {"Text2", "Text3", "Text4", "Text7", "Text6", "Text5"})
        EXPECT_TRUE(h.box(name)->isReadOnly()) << name;
    // A second panel without the fixture's enabling shows the initial state of the commission
    // boxes. It has no parent, so the test deletes it itself.
    auto* fresh = new classes::Doub({h.pol, h.polr, h.commission});
    for (const char* name : {"xpr", "xkwpr", "xpra", "xkwpra", "xprb", "xkwprb"})
        EXPECT_FALSE(named<QWidget>(*fresh, QString::fromLatin1(name))->isEnabled()) << name;
    delete fresh;
    h.doub->setResulting(1500, 700.5);
    EXPECT_EQ(h.box("Text6")->text(), QStringLiteral("1 500,00"));
    EXPECT_EQ(h.box("Text5")->text(), QStringLiteral("700,50"));
}

TEST(Doub, CommissionSplitThroughTheBoxes) {
    struct Step {
        const char* box;
        const char* typed;
    };
    struct Case {
        const char* why;
        const char* agent;
        std::vector<Step> steps;
        data::Commission expected;
    };
    // Expected values run as contract rate and amount, agent rate and amount, then the remaining
    // rate and amount. With 200 in xin, 15 percent gives 30 and the agent's 10 percent gives 20,
    // leaving 5 and 10. Typed amounts leave the rates at 0, and 40 - 25 = 15 remains. For agent 00
    // nothing is subtracted: the last amount stays 40 although 25 was typed. The last row shows
    // that the remainder may go below zero, 10 - 12.5 = -2.5.
    const Case cases[] = {
        {"office agent 00", "00", {{"xin", "200"}, {"xpr", "15"}}, {15, 30, 15, 30, 15, 30}},
        {"agent 10 of 15",
         "07",
         {{"xin", "200"}, {"xpr", "15"}, {"xpra", "10"}},
         {15, 30, 10, 20, 5, 10}},
        {"amounts typed", "07", {{"xkwpr", "40"}, {"xkwpra", "25"}}, {0, 40, 0, 25, 0, 15}},
        {"amounts, office agent", "00", {{"xkwpr", "40"}, {"xkwpra", "25"}}, {0, 40, 0, 25, 0, 40}},
        {"agent above contract",
         "07",
         {{"xin", "100"}, {"xpr", "10"}, {"xpra", "12,5"}},
         {10, 10, 12.5, 12.5, -2.5, -2.5}},
    };
    for (const auto& c : cases) {
        // A fresh window for each case, so no rate or amount carries over from the one before.
        DoubHostWindow h(c.agent);
        for (const Step& s : c.steps)
            h.edit(s.box, s.typed, "Text1");
        const data::Commission& got = h.commission;
        EXPECT_DOUBLE_EQ(got.xpr, c.expected.xpr) << c.why;
        EXPECT_DOUBLE_EQ(got.xkwpr, c.expected.xkwpr) << c.why;
        EXPECT_DOUBLE_EQ(got.xpra, c.expected.xpra) << c.why;
        EXPECT_DOUBLE_EQ(got.xkwpra, c.expected.xkwpra) << c.why;
        EXPECT_DOUBLE_EQ(got.xprb, c.expected.xprb) << c.why;
        EXPECT_DOUBLE_EQ(got.xkwprb, c.expected.xkwprb) << c.why;
        // Compares the box as well as the stored value, so a result that is computed but not shown
        // fails here.
        EXPECT_EQ(h.box("xkwprb")->text(), classes::AmountBox::format(c.expected.xkwprb, 2))
            << c.why;
    }
}

TEST(Doub, TopUpBoxesTakeTheirMaskAndPutTheCursorAtTheStart) {
    DoubHostWindow h("07");
    // The decimal comma is accepted here and the decimal point in the next edit; the box then
    // shows the value regrouped with a space and two decimals.
    h.edit("xin", "1234,5", "Text1");
    EXPECT_DOUBLE_EQ(h.doub->topUpCollection(), 1234.5);
    EXPECT_EQ(h.box("xin")->text(), QStringLiteral("1 234,50"));
    h.edit("xprz", "99999999.99", "Text1");
    EXPECT_DOUBLE_EQ(h.doub->topUpPremium(), 99999999.99);
    // Nine digits are typed and the ninth is dropped, leaving 12345678; the value is cut, not
    // rejected.
    h.edit("xprz", "123456789", "Text1");
    EXPECT_DOUBLE_EQ(h.doub->topUpPremium(), 12345678) << "eight digits before the point";
    // The focus had gone to Text1, so this is a new entry into the box. A plain QLineEdit selects
    // its text on Tab focus, which puts the cursor at the end, so position 0 shows the panel's own
    // handling.
    enter(h.box("xin"));
    EXPECT_EQ(h.box("xin")->cursorPosition(), 0);
}

TEST(Kalen, PickingEnterEscAndTheEndLeaveTheDate) {
    paneltest::app();
    struct Case {
        const char* why;
        std::function<void(QCalendarWidget*)> act;
    };
    const QDate day(2008, 3, 5);
    // Keys go to the calendar's inner table view, which is the widget that has the focus in use.
    // The double click is stood in for by emitting activated, so no cell position has to be worked
    // out.
    const Case cases[] = {
        {"Enter",
         [](QCalendarWidget* c) { QTest::keyClick(c->findChild<QTableView*>(), Qt::Key_Return); }},
        {"Esc",
         [](QCalendarWidget* c) { QTest::keyClick(c->findChild<QTableView*>(), Qt::Key_Escape); }},
        {"double-click", [](QCalendarWidget* c) { emit c->activated(c->selectedDate()); }},
    };
    for (const auto& c : cases) {
        // Declared before the host, because the panel writes into it and may do so as late as its
        // own destruction.
        classes::KalenValues values;
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* kalen = new classes::Kalen(values, &host);
        layout->addWidget(kalen);
        EXPECT_EQ(kalen->calendar()->selectedDate(), QDate::currentDate()) << c.why;
        paneltest::showActive(host);
        kalen->calendar()->setSelectedDate(day);
        kalen->calendar()->findChild<QTableView*>()->setFocus();
        c.act(kalen->calendar());
        // Day and month are padded with a space to two places, so 5 March gives " 5. 3.2008" and
        // the text always has ten characters for a four-digit year.
        EXPECT_EQ(values.xx7, QStringLiteral(" 5. 3.2008")) << c.why;
        EXPECT_EQ(values.yy7, day) << c.why;
        EXPECT_FALSE(host.isVisible()) << c.why;
    }
    // The second part picks nothing by key or click: the date is only selected, and the end of the
    // inner block destroys the host with its panel. The values must outlive that block to be read
    // after it.
    classes::KalenValues values;
    {
        QWidget host;
        auto* kalen = new classes::Kalen(values, &host);
        // Building the panel writes nothing yet, even though today is already selected.
        EXPECT_EQ(values.xx7, QString());
        kalen->calendar()->setSelectedDate(QDate(2010, 12, 31));
    }
    EXPECT_EQ(values.xx7, QStringLiteral("31.12.2010"));
    EXPECT_EQ(values.yy7, QDate(2010, 12, 31));
}

TEST(MoWsp, HiddenUntilShownAndUkryjGivesTheFocusToTheHostsGrid) {
    paneltest::app();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid1 = new QTableWidget(2, 2, &window);
    grid1->setObjectName(QStringLiteral("grid1"));
    auto* panel = new classes::MoWsp(&window);
    layout->addWidget(grid1);
    layout->addWidget(panel);
    // Only two of the fields behind the seven headings exist here. The grid has to match them by
    // field name: naz fills column 0 and psl fills column 4, not column 1.
    table::WorkTable wsp(QStringLiteral("wsp"), {Column::character(QStringLiteral("naz"), 30),
                                                 Column::character(QStringLiteral("psl"), 11)});
    wsp.appendRow(
        {Value::text(QStringLiteral("Nowak")), Value::text(QStringLiteral("44051401359"))});
    panel->setWsp(wsp);
    paneltest::showActive(window);
    // Showing a window also shows its children unless they were hidden explicitly, so this proves
    // that the panel hides itself.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->lineWidth(), 3);
    EXPECT_EQ(panel->caption()->text(), QStringLiteral("Label1"));
    panel->show();
    auto* grid = named<QTableWidget>(*panel, QStringLiteral("grdWsp"));
    QStringList headings;
    for (int c = 0; c < grid->columnCount(); ++c)
        headings << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Nazwisko/Nazwa"), QStringLiteral("Imię"),
                                     QStringLiteral("Miejscowość"), QStringLiteral("Ulica"),
                                     QStringLiteral("PESEL"), QStringLiteral("Telefon"),
                                     QStringLiteral("Rodzaj Klienta")}));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Nowak"));
    EXPECT_EQ(grid->item(0, 4)->text(), QStringLiteral("44051401359"));
    EXPECT_EQ(grid->item(0, 1)->text(), QString()) << "a field the table lacks stays blank";
    // The focus starts inside the panel, so finding it on grid1 afterwards is a real move. The
    // panel was given only the window, never the grid, and click() does not shift the focus on its
    // own.
    grid->setFocus();
    named<QPushButton>(*panel, QStringLiteral("Command1"))->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(focusName(), QStringLiteral("grid1"));
}

TEST(Znizki, HiddenPartsAndTheRedCaptionOfDodaj) {
    paneltest::app();
    // Holds the starting texts of the new discount and also receives what the user types, so it is
    // declared before the window and its panel.
    classes::ZnizkiValues values{QStringLiteral("Bezszkodowość"), QStringLiteral("BS"), 10};
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new classes::Znizki(values, &window);
    auto* other = new QPushButton(QStringLiteral("inny"), &window);
    layout->addWidget(panel);
    layout->addWidget(other);
    paneltest::showActive(window);
    for (const char* hidden : {"Grid2", "Label1", "Text1", "Text2", "Text3"})
        EXPECT_FALSE(named<QWidget>(*panel, QString::fromLatin1(hidden))->isVisible()) << hidden;
    EXPECT_EQ(named<QLabel>(*panel, QStringLiteral("Label1"))->text(),
              QStringLiteral("Nazwa                              Kod        %"));
    panel->setDiscounts(
        {{QStringLiteral("Rodzinna"), QStringLiteral("RZ"), 5, QStringLiteral("OC")}});
    auto* grid1 = named<QTableWidget>(*panel, QStringLiteral("Grid1"));
    EXPECT_EQ(grid1->item(0, 2)->text(), QStringLiteral("5,00"));
    // Only the item flag is tested for this column; the edit triggers below cover the whole grid.
    EXPECT_FALSE(grid1->item(0, 3)->flags() & Qt::ItemIsEnabled) << "Ryzyko is disabled";
    EXPECT_EQ(grid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The entry boxes are hidden until now, and a hidden widget cannot hold the focus, so this
    // must come before the typing.
    panel->showNewDiscount(true);
    EXPECT_EQ(named<QLineEdit>(*panel, QStringLiteral("Text1"))->text(),
              QStringLiteral("Bezszkodowość"));
    enter(named<QLineEdit>(*panel, QStringLiteral("Text2")));
    typeOver(named<QLineEdit>(*panel, QStringLiteral("Text2")), QStringLiteral("B1"));
    // Moving on to Text3 makes Text2 lose the focus, after which the typed code must be in values.
    enter(named<QWidget>(*panel, QStringLiteral("Text3")));
    EXPECT_EQ(values.kzn, QStringLiteral("B1"));

    auto* add = named<QPushButton>(*panel, QStringLiteral("Command1"));
    EXPECT_EQ(add->text(), QStringLiteral("&Dodaj"));
    EXPECT_EQ(named<QPushButton>(*panel, QStringLiteral("Command2"))->text(),
              QStringLiteral("&Usuń"));
    EXPECT_EQ(named<QPushButton>(*panel, QStringLiteral("Command3"))->text(),
              QStringLiteral("&Koniec"));
    enter(add);
    EXPECT_EQ(add->palette().color(QPalette::ButtonText), QColor(Qt::red));
    // The colour has to return when the focus leaves, so a button outside the panel takes it.
    enter(other);
    EXPECT_EQ(add->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

TEST(UtilityPanels, SzukWstepAndInfoShowTheirTexts) {
    paneltest::app();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* szuk = new classes::Szuk(&window);
    auto* wstep = new classes::Wstep(&window);
    auto* info = new classes::Info(&window);
    for (QWidget* w :
         {static_cast<QWidget*>(szuk), static_cast<QWidget*>(wstep), static_cast<QWidget*>(info)})
        layout->addWidget(w);
    paneltest::showActive(window);
    EXPECT_EQ(named<QLabel>(*szuk, QStringLiteral("Label1"))->text(),
              QStringLiteral("Podaj wartość szukanego ciągu"));
    EXPECT_EQ(named<QPushButton>(*szuk, QStringLiteral("Command1"))->text(),
              QStringLiteral("&Anuluj"));
    QStringList searched;
    QObject::connect(szuk, &classes::Szuk::searchRequested,
                     [&](const QString& t) { searched << t; });
    enter(szuk->xszuk());
    QTest::keyClicks(szuk->xszuk(), QStringLiteral("Kowal"));
    QTest::keyClick(szuk->xszuk(), Qt::Key_Return);
    // Equality with a single entry also shows that the five typed letters started no search of
    // their own; only Return did, with the whole text.
    EXPECT_EQ(searched, QStringList{QStringLiteral("Kowal")});

    auto* picture = named<QLabel>(*wstep, QStringLiteral("Image1"));
    auto* text = named<QLabel>(*wstep, QStringLiteral("Label1"));
    // The window is already shown, so both labels are hidden by the panel itself until start is
    // called.
    EXPECT_FALSE(picture->isVisible());
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(wstep->lineWidth(), 2);
    wstep->start();
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(text->text(), QStringLiteral("Ładuję program czekaj..."));
    const QImage before = picture->pixmap().toImage();
    // qWait keeps the event loop running, which a plain sleep would not, so the animation can
    // advance. The wait has to be longer than one step of the picture, or the two images would be
    // equal.
    QTest::qWait(250);
    EXPECT_NE(picture->pixmap().toImage(), before) << "the picture turns";
    wstep->stop();
    EXPECT_FALSE(text->isVisible());

    EXPECT_EQ(named<QLabel>(*info, QStringLiteral("Label1"))->text(),
              QStringLiteral("Po zmianie opcji kliknij na \"Generuj Zestawienie\""));
    EXPECT_FALSE(named<QLabel>(*info, QStringLiteral("Image1"))->pixmap().isNull());
}

} // namespace
