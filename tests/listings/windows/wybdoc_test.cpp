/*
 * Drives the window that chooses between an existing and a new Word document through its own
 * widgets. The fixture puts a choice and a name into the shared program before building the
 * window, and the scripted dialogs supply file picks and record messages. Each test clicks widgets
 * looked up by name and then reads the outcome from that same program, so the choice code and the
 * name have to be checked together.
 */
#include "listings/mail_merge.h"
#include "listings/windows/wybdoc.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/find_named.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using listings::Wybdoc;

// The window is declared last so that it is destroyed first, while the program and dialogs it was
// built from still exist.
struct WybdocTest : ::testing::Test {
    data::Program program;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<Wybdoc> window;

    void SetUp() override {
        program.docwyb = listings::kExistingDocument;
        // A leftover name makes the checks mean something: the box must open empty despite it, and
        // cancelling or choosing a new document must clear it.
        program.docnaz = QStringLiteral("/stary/list.docx");
        window = std::make_unique<Wybdoc>(program, dialogs);
        window->show();
    }
    template <typename T = QWidget>
    T* child(const char* name) {
        return support::findNamed<T>(window.get(), QString::fromLatin1(name));
    }
};

TEST_F(WybdocTest, OpensOnAnExistingDocumentWithAnEmptyBoxAndAsksForAName) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Wybór dokumentu MS Word"));
    EXPECT_TRUE(child<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("Text1")->text().isEmpty());
    child<QPushButton>("Command2")->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Brak podanej nazwy dokumentu MS Word\t"));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Uwaga"));
    EXPECT_TRUE(window->isVisible());

    // The answer has to be queued before the click, because the click itself asks for the file.
    dialogs.answerOpenFileNext(QStringLiteral("/dok/list do klienta.docx"));
    child<QToolButton>("Command1")->click();
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), QStringLiteral("/dok/list do klienta.docx"));
    EXPECT_EQ(dialogs.openFileRequests().back().acceptLabel,
              QStringLiteral("Wybierz Dokument Microsoft Word"));
    child<QPushButton>("Command2")->click();
    EXPECT_EQ(program.docwyb, listings::kExistingDocument);
    EXPECT_EQ(program.docnaz, QStringLiteral("/dok/list do klienta.docx"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WybdocTest, TheNewDocumentPictureDisablesTheNameAndOkChoosesANewDocument) {
    child<QToolButton>("Image1")->click();
    EXPECT_TRUE(child<QRadioButton>("Option2")->isChecked());
    EXPECT_FALSE(child<QLineEdit>("Text1")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("Command1")->isEnabled());
    child<QToolButton>("Image2")->click();
    EXPECT_TRUE(child<QLineEdit>("Text1")->isEnabled());
    child<QRadioButton>("Option2")->click();
    child<QPushButton>("Command2")->click();
    EXPECT_EQ(program.docwyb, listings::kNewDocument);
    EXPECT_TRUE(program.docnaz.isEmpty());
}

TEST_F(WybdocTest, AnulujAndTheCloseBoxBothCancel) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        // Without this reset the second pass would find kCancelled left by the first and prove
        // nothing about the close box.
        program.docwyb = listings::kExistingDocument;
        window->show();
        if (closeBox)
            window->close();
        else
            child<QPushButton>("Command3")->click();
        EXPECT_EQ(program.docwyb, listings::kCancelled);
        EXPECT_TRUE(program.docnaz.isEmpty());
    }
}

} // namespace
