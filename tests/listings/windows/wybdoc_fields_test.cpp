// The document choice lists the merge fields a letter may use, by both names, as the run and
// the preview hand them over.
#include "classes/moverlists.h"
#include "listings/agency_fixture.h"
#include "listings/mail_merge.h"
#include "listings/windows/form1.h"
#include "listings/windows/rap_uzyt4b.h"
#include "listings/windows/wybdoc.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/find_named.h"
#include "support/next_modal.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The rows of the field list as "name|second".
QStringList shownFields(const QWidget& window) {
    QStringList out;
    // The table is looked up by its object name. A window without one gives an empty list, just as
    // an empty table would, so a test that needs to tell the two apart looks for Grid1 itself.
    const auto* grid = window.findChild<QTableWidget*>(QStringLiteral("Grid1"));
    if (!grid)
        return out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out.append(grid->item(r, 0)->text() + QLatin1Char('|') + grid->item(r, 1)->text());
    return out;
}

// Same format as shownFields, for fields caught before a window shows them. An empty second name
// leaves the bar at the end, as in "Przypis|".
QStringList asRows(const listings::MergeFields& fields) {
    QStringList out;
    for (const auto& f : fields)
        out.append(f.name + QLatin1Char('|') + f.second);
    return out;
}

TEST(WybdocFields, TheWindowListsEachFieldByBothNamesAndNoListWithoutFields) {
    data::Program program;
    ui::ScriptedDialogs dialogs;
    const listings::MergeFields fields = {
        {QStringLiteral("Nazwiskokl"), QStringLiteral("Nazwiskoklienta")},
        {QStringLiteral("Przypis"), QString()}};
    listings::Wybdoc with(program, dialogs, nullptr, fields);
    with.show();
    EXPECT_EQ(shownFields(with), L({"Nazwiskokl|Nazwiskoklienta", "Przypis|"}));
    const auto* grid = with.findChild<QTableWidget*>(QStringLiteral("Grid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Nazwa pola"));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Every field in view, the names whole.
    EXPECT_GE(grid->viewport()->height(), 2 * grid->rowHeight(0));
    EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(fields[0].name));

    // Fields left out of the constructor must mean no table at all, not one with zero rows.
    listings::Wybdoc without(program, dialogs);
    EXPECT_EQ(without.findChild<QTableWidget*>(QStringLiteral("Grid1")), nullptr);
}

class WybdocFromARun : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the window goes before the agency and the dialogs
    // it was built with.
    fixture::Agency agency;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<listings::RapUzyt4b> window;

    void SetUp() override {
        fixture::standardAgency(agency);
        window = std::make_unique<listings::RapUzyt4b>(agency.program, dialogs);
        window->show();
    }
    template <typename T = QWidget>
    T* child(const char* name) {
        return support::findNamed<T>(window.get(), QString::fromLatin1(name));
    }
    // Drops the earlier selection first, so that only the named fields are selected when cmdAdd is
    // clicked. A name that is not on offer fails the test, but the assertion returns only from
    // this helper and the caller carries on.
    void choose(const QStringList& fields) {
        auto* mover = child<classes::Moverlists>("moverlists");
        QListWidget* offered = mover->offeredList();
        offered->clearSelection();
        for (const QString& f : fields) {
            const auto found = offered->findItems(f, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << f.toStdString();
            found.first()->setSelected(true);
        }
        mover->findChild<QToolButton*>(QStringLiteral("cmdAdd"))->click();
    }
};

TEST_F(WybdocFromARun, TheRunShowsTheWorkingCopysNamesAndThePreviewTheResultsBothWithSeconds) {
    choose(L({"Nazwisko klienta", "Przypis"}));
    // A run: the default document choice opens over the window and is cancelled.
    child<QAbstractButton>("Option3")->click();
    QStringList shown;
    // Set up before Command9 is clicked, because that click does not return until the modal window
    // is closed. The rows are copied out here, while the window still exists.
    support::onNextModal<listings::Wybdoc>([&](listings::Wybdoc* wybdoc) {
        shown = shownFields(*wybdoc);
        support::findNamed<QAbstractButton>(wybdoc, QStringLiteral("Command3"))->click();
    });
    child<QAbstractButton>("Command9")->click();
    // The field offered as "Nazwisko klienta" arrives as "Nazwiskokl" with "Nazwiskoklienta" as
    // its second name, while "Przypis" has no second name in a run.
    EXPECT_EQ(shown, L({"Nazwiskokl|Nazwiskoklienta", "Przypis|"}));
    EXPECT_EQ(agency.program.docwyb, listings::kCancelled);

    // The preview's merge: its working copy keeps the result's own names.
    listings::MergeFields given;
    // Stands in for the document window: it keeps a copy of the fields and reports a cancel, so no
    // further dialog has to be answered.
    window->setDocumentChooser(
        [&](data::Program& p, const listings::MergeFields& fields, QWidget*) {
            given = fields;
            p.docwyb = listings::kCancelled;
        });
    child<QAbstractButton>("Option4")->click();
    // Command3 starts the merge from inside the preview. Closing the preview afterwards lets the
    // Command9 click below return.
    support::onNextModal<listings::Form1>([&](listings::Form1* form1) {
        support::findNamed<QAbstractButton>(form1, QStringLiteral("Command3"))->click();
        form1->close();
    });
    child<QAbstractButton>("Command9")->click();
    const auto& result = *window->state().lastRun().result;
    ASSERT_EQ(result.columnCount(), 2);
    // The first names are read from the result rather than written out. Unlike in the run,
    // "Przypis" has a second name here, equal to the field's name as offered.
    EXPECT_EQ(asRows(given),
              QStringList({result.column(0).name + QStringLiteral("|Nazwiskoklienta"),
                           result.column(1).name + QStringLiteral("|Przypis")}));
}

} // namespace
