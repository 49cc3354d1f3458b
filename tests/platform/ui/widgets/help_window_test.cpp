// The help of a window: its text from the resources, the keys of its buttons as they are and
// the program's version; F1 opens it and F1 again brings the same one forward.
#include "platform/ui/widgets/help_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with a captioned button, an icon-only one with a shortcut, one hidden, one
// without any key and a tab widget whose bar draws buttons of its own.
struct Window {
    QWidget window;
    // Uses the address of window, so it has to stay declared after it. The window owns the box as
    // its child.
    QLineEdit* box = new QLineEdit(&window);

    Window() {
        window.setWindowTitle(QStringLiteral("Próba"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        // The ampersand makes Z the access key, and the two spaces are deliberate: the test
        // expects Alt+Z with "Zapisz nowe", the mark gone and the spaces drawn into one.
        layout->addWidget(new QPushButton(QStringLiteral("&Zapisz  nowe"), &window));
        auto* print = new QToolButton(&window);
        print->setToolTip(QStringLiteral("Drukuj"));
        print->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
        layout->addWidget(print);
        auto* hidden = new QPushButton(QStringLiteral("&Ukryty"), &window);
        // Hidden explicitly, so showing the window later does not bring it up. Its caption has an
        // access key, so only its being hidden can keep it out of the list.
        hidden->hide();
        layout->addWidget(new QPushButton(QStringLiteral("Bez klawisza"), &window));
        auto* tabs = new QTabWidget(&window);
        // Twenty tabs do not fit a window 200 pixels wide, so the tab bar shows its scroll
        // buttons, which are tool buttons the list of keys must pass over.
        for (int i = 0; i < 20; ++i)
            tabs->addTab(new QWidget, QStringLiteral("Zakładka %1").arg(i));
        layout->addWidget(tabs);
        window.resize(200, 300);
        // The handler is empty because only the key and its description are looked at.
        QObject::connect(ui::windowShortcut(&window, QKeySequence(QStringLiteral("Ctrl+E")),
                                            QStringLiteral("Tabela")),
                         &QShortcut::activated, [] {});
        ui::installHelp(&window, QStringLiteral("proba"));
        window.show();
        window.activateWindow();
        // Key presses need an active window. An EXPECT, since a fatal assertion returns from its
        // function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ui::HelpWindow* help() const { return window.findChild<ui::HelpWindow*>(); }
};

TEST(HelpWindow, NamesTheWindowItsButtonsKeysAndTheProgramsVersion) {
    // Name and version are kept for the whole process and have to be set before F1 builds the
    // page, whose last expected part is made of both.
    QCoreApplication::setApplicationName(QStringLiteral("wykresy"));
    QCoreApplication::setApplicationVersion(QStringLiteral("7.3"));
    Window w;
    const std::vector<ui::WindowKey> keys = ui::windowKeys(w.window);
    ASSERT_EQ(keys.size(), 3u) << "the hidden, the keyless and the tab bar's buttons left out";
    EXPECT_EQ(keys[0].key, QStringLiteral("Alt+Z"));
    EXPECT_EQ(keys[0].what, QStringLiteral("Zapisz nowe"));
    EXPECT_EQ(keys[1].key, QStringLiteral("Ctrl+P"));
    EXPECT_EQ(keys[1].what, QStringLiteral("Drukuj")) << "an icon-only button by its tooltip";
    EXPECT_EQ(keys[2].key, QStringLiteral("Ctrl+E"));
    EXPECT_EQ(keys[2].what, QStringLiteral("Tabela")) << "a shortcut saying what it does";

    // The key goes to the edit box, not to the window, so this also shows that F1 works while a
    // child has the focus.
    w.box->setFocus();
    QTest::keyClick(w.box, Qt::Key_F1);
    ui::HelpWindow* help = w.help();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->objectName(), QStringLiteral("pomoc"));
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Pomoc – Okno próbne"));
    const QString text = help->browser()->toPlainText();
    for (const char* part :
         {"Okno próbne", "Do sprawdzania pomocy.", "Alt+Z", "Zapisz nowe", "Ctrl+P", "Drukuj",
          "Ctrl+E", "Tabela", "F1", "TALVEN wykresy, wersja 7.3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(text.contains(QStringLiteral("Ukryty")));

    // Hiding keeps the object alive. A second F1 that built a new help would leave two children,
    // and the count below would be 2.
    help->hide();
    QTest::keyClick(w.box, Qt::Key_F1);
    EXPECT_EQ(w.window.findChildren<ui::HelpWindow*>().size(), 1) << "the same help again";
    EXPECT_TRUE(w.help()->isVisible());
    QTest::keyClick(w.help(), Qt::Key_Escape);
    // Handles what the key press left pending before the children are counted: the help has to be
    // deleted, not just hidden, so the pointer taken earlier is no longer good here.
    QApplication::processEvents();
    EXPECT_TRUE(w.window.findChildren<ui::HelpWindow*>().isEmpty()) << "Esc closes the help";
}

TEST(HelpWindow, AWindowWithoutATextSaysSo) {
    // The window has no title and no help installed, so the sentence can only come from helpPage
    // meeting a name without a text.
    QWidget window;
    const QString page = ui::helpPage(window, QStringLiteral("nieznane"));
    EXPECT_TRUE(page.contains(QStringLiteral("Brak opisu tego okna.")));
}

} // namespace
