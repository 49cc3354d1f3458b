// The printed report of a run made from the listing window and from ridarud-cli: the title
// box or --tytul heads its first page, with the day, and the totals close it.
#include "listings/city_templates.h"
#include "listings/windows/rap_uzyt4b.h"
#include "listings/windows/report_preview.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/find_named.h"
#include "support/next_modal.h"
#include "support/pdf_text.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace pdf = testing_pdf_text;

// Both routes, the window and the command line, print into the same out() file, so a single list
// of expected lines serves them.
class PrintedReportTitle : public ::testing::Test {
protected:
    fixture::Agency agency;

    // The template must be saved, not only held in memory: ridarud-cli is a separate process that
    // gets just the program folder and the template's name.
    void SetUp() override {
        fixture::standardAgency(agency);
        ASSERT_TRUE(fixture::saveCityTemplates(
            agency, {{QStringLiteral("Krakowianie"), QStringLiteral("Kraków")}}));
    }

    QString out() const { return agency.program.mypath + QStringLiteral("raport.pdf"); }

    // The window: the template picked, the title box typed over, the printed report chosen
    // and run, and its preview printed into the file.
    void fromWindow(const QString& typed) {
        ui::ScriptedDialogs dialogs;
        listings::RapUzyt4b window(agency.program, dialogs);
        window.show();
        auto* picker = support::findNamed<QComboBox>(&window, QStringLiteral("Combo1"));
        const int i = picker->findText(QStringLiteral("Krakowianie"));
        ASSERT_GE(i, 0);
        picker->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit picker->activated(i);
        auto* title = support::findNamed<QLineEdit>(&window, QStringLiteral("Text1"));
        // Whatever the box holds is deleted first. When typed is empty, keyClicks sends nothing
        // and the box stays empty, which is a case of its own in the test.
        title->selectAll();
        QTest::keyClick(title, Qt::Key_Delete);
        QTest::keyClicks(title, typed);
        support::findNamed<QAbstractButton>(&window, QStringLiteral("Option5"))->click();
        bool printed = false;
        // Set up before the click on Command9, which does not return until the modal preview is
        // closed. The callback runs inside that click, so the locals it captures by reference are
        // still alive, and the printer answer is queued just before print() needs it.
        support::onNextModal<listings::ReportPreview>([&](listings::ReportPreview* preview) {
            ui::PrinterChoice choice;
            choice.outputFile = out();
            dialogs.answerPrinterNext(choice);
            preview->print();
            printed = true;
            preview->close();
        });
        support::findNamed<QAbstractButton>(&window, QStringLiteral("Command9"))->click();
        ASSERT_TRUE(printed) << "no report preview opened";
        ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].text.toStdString();
    }

    void fromCli(const std::optional<QString>& tytul) {
        QStringList args = {QStringLiteral("--program"), agency.program.mypath,
                            QStringLiteral("--szablon"), QStringLiteral("Krakowianie"),
                            QStringLiteral("--wyjscie"), QStringLiteral("pdf"),
                            QStringLiteral("--plik"),    out()};
        // No value leaves the option out, while an empty string is passed as an empty argument;
        // the two give different headings.
        if (tytul)
            args += {QStringLiteral("--tytul"), *tytul};
        QProcess p;
        p.start(qEnvironmentVariable("TALVEN_BIN") + QStringLiteral("/ridarud-cli"), args);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

TEST_F(PrintedReportTitle, TheTitleBoxAndTytulHeadTheFirstPageWithTheDayAndTheTotalsEndIt) {
    if (pdf::pdftotext().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF is not read back";
    struct Case {
        const char* name;
        bool window;
        std::optional<QString> title; // typed into the box, or given to --tytul
        QString heading;              // the title line of the first page, before the day
    };
    const QString today = table::Environment::formatDate(QDate::currentDate());
    // A given title is printed with each word capitalised and the rest in lower case, followed by
    // a space and the day. An empty title leaves the day alone, and only a missing --tytul falls
    // back to the template's name.
    const std::vector<Case> cases = {
        {"window", true, QStringLiteral("zestawienie POLIS oc"),
         QStringLiteral("Zestawienie Polis Oc ")},
        {"window, title box emptied", true, QString(), QString()},
        {"--tytul", false, QStringLiteral("zestawienie POLIS oc"),
         QStringLiteral("Zestawienie Polis Oc ")},
        {"--tytul empty", false, QString(), QString()},
        {"without --tytul: the template's name", false, std::nullopt,
         QStringLiteral("Krakowianie ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a run that printed nothing would be judged by the file of the run before.
        QFile::remove(out());
        if (c.window)
            fromWindow(c.title.value_or(QString()));
        else
            fromCli(c.title);
        // A failed ASSERT in a helper returns from the helper only, so the loop has to stop here
        // itself.
        if (HasFatalFailure())
            return;
        const auto pages = pdf::pageTexts(out());
        ASSERT_TRUE(pages.has_value());
        ASSERT_EQ(pages->size(), 1);
        // The whole page is compared line by line, so an extra or misplaced line fails too. The
        // total is 1200.50 + 300.00 + 12.50 + 0.00 = 1513.00.
        EXPECT_EQ(pdf::lines(pages->front()),
                  QStringList({c.heading + today, QStringLiteral("NAZWISKOKL MIASTO PRZYPIS"),
                               QStringLiteral("Kowalski Kraków 1200,50"),
                               QStringLiteral("Kowalski Kraków 300,00"),
                               QStringLiteral("Zieliński Kraków 12,50"),
                               QStringLiteral("Nowak Kraków 0,00"), QStringLiteral("Suma: 1513,00"),
                               QStringLiteral("Strona 1 z 1")}));
    }
}

} // namespace
