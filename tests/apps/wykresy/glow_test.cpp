// The start-up of wykresy on a stored data folder whose tables cannot be read, the error
// report for a fault that reaches the event loop, and the end of the program when its window
// closes.
#include "agency_fixture.h"
#include "glow.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/widgets/widget_dialogs.h"
#include "support/event_fault.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <system_error>

namespace {

// What one case needs: a folder with tables, an existing folder without them, the program's state,
// dialogs that record their boxes, and a count of how often the data-folder form was opened. A new
// one is made for each case, so nothing carries over.
struct Start {
    // EXPECT is used because gtest's ASSERT macros return from the function and cannot stand in a
    // constructor.
    Start() {
        EXPECT_TRUE(good.isValid() && bad.isValid());
        fixture::Agency::standard().write(good.path());
    }
    QTemporaryDir good, bad;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    int asked = 0;
};

} // namespace

TEST(Glow, unreadableTablesAreToldAndTheDataFolderFormDecides) {
    struct Case {
        const char* what;
        bool storedGood;
        std::vector<startup::ClosingOutcome> answers; // of the form, in turn
        bool opens;
        int boxes;
    };
    using O = startup::ClosingOutcome;
    const std::vector<Case> cases = {
        {"a good folder opens at once", true, {}, true, 0},
        {"a folder without the tables, then a good one", false, {O::Accepted}, true, 1},
        {"a folder without the tables, then the user gives up", false, {O::EndProgram}, false, 1},
    };
    for (const auto& c : cases) {
        Start s;
        s.program.xdane = c.storedGood ? s.good.path() : s.bad.path();
        // The callback plays the data-folder form. It gives the scripted answers in turn and, when
        // accepted, leaves the good path in the program as the form would. at() throws if the form
        // is opened more often than the case has answers.
        auto window = wykresy::openCriteriaWindow(s.program, s.dialogs, [&] {
            const O answer = c.answers.at(static_cast<size_t>(s.asked++));
            if (answer == O::Accepted)
                s.program.xdane = s.good.path();
            return answer;
        });
        EXPECT_EQ(window != nullptr, c.opens) << c.what;
        // Also catches a form that was opened too seldom.
        EXPECT_EQ(s.asked, static_cast<int>(c.answers.size())) << c.what;
        const auto boxes = s.dialogs.messages();
        ASSERT_EQ(boxes.size(), static_cast<size_t>(c.boxes)) << c.what;
        if (c.boxes > 0) {
            // The text must name the folder that failed, although by now xdane may already hold
            // the good one.
            EXPECT_TRUE(boxes[0].text.startsWith(
                "Nie można odczytać tabel programu KALMOR z folderu danych " + s.bad.path() + "\r"))
                << boxes[0].text.toStdString();
            EXPECT_TRUE(boxes[0].text.contains("TUB")) << "the missing table is named";
            EXPECT_TRUE(boxes[0].text.endsWith("\rProszę wskazać folder danych.\t"));
            EXPECT_EQ(boxes[0].title, "Uwaga");
            EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
        }
    }
}

// pol marked with another page than the other tables: asked once whether to choose one page;
// Yes sends the user to the data-folder form and the window opens on the page it leaves.
TEST(Glow, tablesMarkedWithDifferentPagesAskOnceWhetherToChooseOne) {
    struct Case {
        const char* what;
        ui::Answer answer;
        // Empty where the form must not open; the count below then expects 0 calls.
        std::optional<startup::ClosingOutcome> form; // the form's end when it opens
        bool opens;
    };
    using O = startup::ClosingOutcome;
    const std::vector<Case> cases = {
        {"no: by the marks", ui::Answer::No, std::nullopt, true},
        {"yes, a page chosen", ui::Answer::Yes, O::Accepted, true},
        {"yes, then given up", ui::Answer::Yes, O::EndProgram, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start s;
        QFile pol(s.good.filePath("pol.dbf"));
        ASSERT_TRUE(pol.open(QIODevice::ReadWrite) && pol.seek(29));
        ASSERT_EQ(pol.write("\x03", 1), 1);
        pol.close();
        s.program.xdane = s.good.path();
        // The answer is set beforehand because the question is asked inside openCriteriaWindow,
        // which returns only once it has been answered.
        s.dialogs.answerNext(c.answer);
        auto window = wykresy::openCriteriaWindow(s.program, s.dialogs, [&] {
            ++s.asked;
            if (*c.form == O::Accepted)
                s.program.stronaKodowa = table::CodePage::fromSetting(u"1250");
            return *c.form;
        });
        EXPECT_EQ(window != nullptr, c.opens);
        EXPECT_EQ(s.asked, c.form ? 1 : 0);
        const auto boxes = s.dialogs.messages();
        // One box in every case: after a page has been chosen the tables are not asked about
        // again.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(
            QString::fromUtf8("Tabele folderu danych podają różne strony kodowe: windows-1250 – "
                              "tub.dbf, rodz.dbf, agen.dbf, rata.dbf; windows-1252 – pol.dbf.")))
            << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].buttons, ui::Buttons::YesNo);
    }
}

TEST(Glow, anEmptyStoredFolderAsksForOne) {
    // With an empty path the message has a wording of its own, and the second argument does not
    // appear in it.
    const ui::Message m = wykresy::unreadableTables({}, "whatever");
    EXPECT_EQ(m.text,
              "Nie wskazano folderu danych programu KALMOR.\rProszę wskazać folder danych.\t");
}

// The report's message is Polish whatever the fault: a library's English never shows.
TEST(Glow, aFaultReachingTheEventLoopShowsTheErrorReport) {
    // The cast works because main creates the program's own Application class and not a plain
    // QApplication.
    auto* app = dynamic_cast<wykresy::Application*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const struct {
        std::function<void()> fault;
        const char* message;
    } cases[] = {
        {[] { throw std::runtime_error("basic_string::_M_create"); },
         "Nieoczekiwany błąd programu."},
        {[] { throw std::bad_alloc(); },
         "Za mało pamięci na tę operację: zamknij inne programy albo zawęź dane."},
        {[] { throw std::system_error(std::make_error_code(std::errc::read_only_file_system)); },
         "Błąd systemu: dysk jest tylko do odczytu."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ui::ScriptedDialogs dialogs;
        app->setDialogs(&dialogs);
        // The exception leaves an event handler, so it has to be caught by the application; the
        // name given here is the one the report shows as the calling procedure.
        event_fault::throwFromAHandler(c.fault, QStringLiteral("Command1"));
        const auto boxes = dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Nr błędu: 1\rKomunikat: ") +
                                     QString::fromUtf8(c.message) +
                                     "\rWywołane z procedury: Command1\rBłąd w linii nr: 0\r"
                                     "Odpisz powyższą informację i skontaktuj się z autorem\t");
        EXPECT_EQ(boxes[0].title, "Błąd");
        // The application holds only a pointer to dialogs that end with this round of the loop, so
        // it is taken back before they go.
        app->setDialogs(nullptr);
    }
}

TEST(Glow, leavingTheCriteriaWindowAfterARefusedPressEndsTheProgram) {
    Start s;
    s.program.xdane = s.good.path();
    ui::WidgetDialogs dialogs; // real boxes: one left open keeps a program running
    auto window = wykresy::openCriteriaWindow(s.program, dialogs, [] {
        ADD_FAILURE() << "the data folder is good";
        return startup::ClosingOutcome::EndProgram;
    });
    ASSERT_NE(window, nullptr);

    // Every box is answered as the user does, by its first button; its text is kept.
    QStringList shown;
    // A modal box runs an event loop of its own inside the click that opened it. The timer goes on
    // firing there, which lets it answer the box while click() has not yet returned.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown << box->text();
            box->buttons().front()->click();
        }
    });
    answer.start(20);
    qsizetype beforeClosing = -1;
    // Queued now and run by exec(), so the steps take place with the window shown and the event
    // loop running.
    QTimer::singleShot(0, window.get(), [&] {
        // The start is set after the end, 31-12-2010 against 01-01-2010, which is what makes the
        // press refused.
        for (const auto& [name, text] : {std::pair{"xod1", "31-12-2010"}, {"xdo1", "01-01-2010"}}) {
            auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name));
            box->setText(QString::fromLatin1(text));
            // setText does not send editingFinished, so the signal a user's editing would cause is
            // sent by hand.
            emit box->editingFinished();
        }
        window->findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
        // click() returns only after the box has been answered, so the count here covers the
        // refused press and nothing later.
        beforeClosing = shown.size();
        // Pressed with the mouse, the button takes the focus first.
        auto* command3 = window->findChild<QAbstractButton*>(QStringLiteral("Command3"));
        // click() does not move the focus by itself, so the date field would otherwise never lose
        // it.
        command3->setFocus(Qt::MouseFocusReason);
        command3->click();
        // The window system activates the window as it goes.
        QApplication::setActiveWindow(window.get());
    });
    // Only a program that does not end meets this: the test fails instead of hanging.
    bool stillRunning = false;
    QTimer::singleShot(20000, [&] {
        stillRunning = true;
        QCoreApplication::exit(1);
    });
    window->show();
    const int code = QApplication::exec();
    answer.stop();
    EXPECT_FALSE(stillRunning) << "the event loop went on after the window closed";
    // exec() returns 0 when the last window has closed; the timer above would have made it 1.
    EXPECT_EQ(code, 0);
    // -1 here would mean that the queued steps never got as far as the count.
    ASSERT_EQ(beforeClosing, 1) << "the press is refused with one box";
    EXPECT_TRUE(shown.front().startsWith("Niepoprawny zakres dat.")) << shown.front().toStdString();
    EXPECT_EQ(shown.size(), 1) << "closing shows no box";
    EXPECT_FALSE(window->isVisible());
}

int main(int argc, char** argv) {
    // Set only when the caller has not chosen a platform, and before the application is created,
    // since Qt reads the variable at that point.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    wykresy::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
