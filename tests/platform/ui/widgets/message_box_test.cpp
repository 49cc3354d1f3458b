/*
 * Drives the real message and prompt boxes with clicks and keys, and checks their buttons,
 * default, texts, sizes and answers. WidgetDialogs returns only when its box is closed, so a
 * handler passed to whenModal before the call reads the box and then closes it; a box with a short
 * timeout needs none. Expected captions and answers mostly come from the shared button-set
 * functions, so the windows are held to the same rules as the dialogs without windows. Some
 * properties are read from boxes that are built but not run through WidgetDialogs.
 */
#include "modal.h"
#include "platform/ui/widgets/message_box.h"
#include "platform/ui/widgets/prompt_box.h"
#include "platform/ui/widgets/widget_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The box's buttons as laid out, left to right.
std::vector<QAbstractButton*> buttonsInOrder(QMessageBox* box) {
    // QMessageBox does not promise to list its buttons in the order they are placed, so they are
    // sorted by screen position. That holds only once the box is laid out; the callers use it on
    // an open one.
    auto buttons = box->buttons();
    std::vector<QAbstractButton*> out(buttons.begin(), buttons.end());
    std::sort(out.begin(), out.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    return out;
}

TEST(MessageBox, EveryButtonOfEverySetAnswersWhatItSaysAndTheFirstIsTheDefault) {
    const ui::Buttons sets[] = {ui::Buttons::Ok,
                                ui::Buttons::OkCancel,
                                ui::Buttons::AbortRetryIgnore,
                                ui::Buttons::YesNoCancel,
                                ui::Buttons::YesNo,
                                ui::Buttons::RetryCancel,
                                ui::Buttons::CancelTryContinue};
    ui::WidgetDialogs dialogs;
    for (ui::Buttons set : sets) {
        // Opens a new box for every button, since a click closes it.
        for (int pressed = 0; pressed < ui::buttonCount(set); ++pressed) {
            SCOPED_TRACE(std::string(ui::name(set)) + " button " + std::to_string(pressed));
            std::vector<QString> captions;
            QString defaultCaption;
            whenModal<QMessageBox>([&](QMessageBox* box) {
                for (QAbstractButton* b : buttonsInOrder(box))
                    captions.push_back(b->text());
                if (box->defaultButton() != nullptr)
                    defaultCaption = box->defaultButton()->text();
                // Comes last in the handler: the captions and the default have to be read while
                // the box is still open.
                buttonsInOrder(box)[static_cast<size_t>(pressed)]->click();
            });
            const ui::Answer answer =
                dialogs.message({QStringLiteral("Czy na pewno?\t"), QStringLiteral("Uwaga"),
                                 ui::Icon::Question, set, 0});

            // The button at a screen position must give the answer the set lists at that position,
            // so layout and list cannot drift apart.
            EXPECT_EQ(answer, ui::button(set, pressed));
            ASSERT_EQ(captions.size(), static_cast<size_t>(ui::buttonCount(set)));
            for (int i = 0; i < ui::buttonCount(set); ++i)
                EXPECT_EQ(captions[static_cast<size_t>(i)], ui::buttonCaption(ui::button(set, i)));
            // The message names no default button, so the first of the set must be highlighted.
            EXPECT_EQ(defaultCaption, ui::buttonCaption(ui::defaultAnswer(set)));
        }
    }
}

TEST(MessageBox, EnterPressesTheDefaultButtonTheMessageNames) {
    struct Case {
        ui::Buttons set;
        int defaultButton;
        const char* highlighted;         // caption of the default button, empty: none
        std::optional<ui::Answer> enter; // nothing: Enter leaves the box open
    };
    // "Tak" and "Nie" are the captions of Yes and No. Positions count from 0, so 1 is "Nie" in
    // both YesNo and YesNoCancel.
    const Case cases[] = {
        {ui::Buttons::YesNo, 1, "Nie", ui::Answer::No},
        {ui::Buttons::YesNo, 0, "Tak", ui::Answer::Yes},
        {ui::Buttons::YesNoCancel, 1, "Nie", ui::Answer::No},
        {ui::Buttons::Ok, ui::kNoDefaultButton, "", std::nullopt},
    };
    ui::WidgetDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ui::name(c.set)) + " default " + std::to_string(c.defaultButton));
        QString highlighted;
        bool openAfterEnter = false;
        whenModal<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) {
                // Asks the buttons themselves, because Qt can make a focused button the default
                // without setDefaultButton having been called.
                if (auto* p = qobject_cast<QPushButton*>(b); p != nullptr && p->isDefault())
                    highlighted = p->text();
            }
            // A real key press goes to the widget with the focus, so the key is sent there if it
            // lies inside the box, and otherwise to the box itself.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr && box->isAncestorOf(focus) ? focus : box,
                            Qt::Key_Return);
            openAfterEnter = box->isVisible();
            // Without this a box that ignores Enter would stay open and message() would never
            // return.
            if (openAfterEnter)
                QTest::keyClick(box, Qt::Key_Escape);
        });
        ui::Message m{QStringLiteral("Niepoprawny Nr PESEL\t\n\rMimo to kontynuować ?\t"),
                      QStringLiteral("Uwaga"), ui::Icon::Question, c.set};
        m.defaultButton = c.defaultButton;
        const ui::Answer answer = dialogs.message(m);

        EXPECT_EQ(highlighted, QString::fromUtf8(c.highlighted));
        EXPECT_EQ(openAfterEnter, !c.enter.has_value());
        // The box left open has Ok as its one button, and Escape answers with it, hence the
        // fallback.
        EXPECT_EQ(answer, c.enter.value_or(ui::Answer::Ok)) << "Escape answers a box left open";
    }
}

TEST(MessageBox, EscapeAnswersCancelWhereTheSetHasOne) {
    struct Case {
        ui::Buttons set;
        ui::Answer escape;
    };
    // An Ok box has no Cancel, so Escape gives the answer of its one button.
    const Case cases[] = {
        {ui::Buttons::RetryCancel, ui::Answer::Cancel},
        {ui::Buttons::YesNoCancel, ui::Answer::Cancel},
        {ui::Buttons::Ok, ui::Answer::Ok},
    };
    ui::WidgetDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::name(c.set));
        whenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        EXPECT_EQ(dialogs.message({QStringLiteral("Tekst"), QString(), ui::Icon::Stop, c.set, 0}),
                  c.escape);
    }
}

TEST(MessageBox, ShowsIconTitleAndTextWithoutTheTabsThatEndItsLines) {
    const ui::Message m{
        QStringLiteral("Dane pokazać:\t\nWartosciowo - TAK\t\nProcentowo  - NIE\t\n"),
        QStringLiteral("UWAGA"), ui::Icon::Exclamation, ui::Buttons::YesNoCancel, 0};
    // Built without being run, so the properties can be read with no handler.
    auto box = ui::buildMessageBox(m, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("UWAGA"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // Plain text keeps Qt from reading characters such as < in a message as markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // The tabs before the line breaks and the final break are gone, while the two blanks after
    // "Procentowo" stay.
    EXPECT_EQ(box->text(), QStringLiteral("Dane pokazać:\nWartosciowo - TAK\nProcentowo  - NIE"));

    struct Case {
        const char* stored;
        const char* shown;
    };
    // A lone carriage return becomes a line break and a tab inside a line is kept. Tabs and breaks
    // at the very end all go, so "wiersz\t\t\r\n" shows as "wiersz".
    const Case cases[] = {
        {"Brak pozycji\t", "Brak pozycji"},
        {"Nr: 1\rKomunikat: zły\t", "Nr: 1\nKomunikat: zły"},
        {"a\tb", "a\tb"},
        {"wiersz\t\t\r\n", "wiersz"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ui::displayText(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown));
    }
}

TEST(MessageBox, ASelfClosingBoxClosesByItselfAndAnswersTimedOut) {
    ui::WidgetDialogs dialogs;
    QElapsedTimer clock;
    clock.start();
    // No handler is set up: the 200 ms timeout alone must close the box.
    const ui::Answer answer =
        dialogs.message({QStringLiteral("Zapisano\t"), QStringLiteral("Komunikat"),
                         ui::Icon::Information, ui::Buttons::Ok, 200});
    EXPECT_EQ(answer, ui::Answer::TimedOut);
    EXPECT_LT(clock.elapsed(), 30000); // closed at all, not hanging for the user
    // The box must not linger as a modal window, which would block input to the others.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageBox, AButtonPressedBeforeTheTimeoutIsTheAnswer) {
    ui::WidgetDialogs dialogs;
    // Position 1 of RetryCancel is Cancel. The timeout of a minute is far off, so the click must
    // decide.
    whenModal<QMessageBox>([](QMessageBox* box) { buttonsInOrder(box)[1]->click(); });
    EXPECT_EQ(dialogs.message({QStringLiteral("Ponowić?"), QString(), ui::Icon::Question,
                               ui::Buttons::RetryCancel, 60000}),
              ui::Answer::Cancel);
}

TEST(Prompt, IsWideEnoughForItsCaptionAndTheProposedAnswer) {
    struct Case {
        const char* title;
        const char* proposed;
    };
    // The first case has a long title and a short proposal, the second the reverse, so each width
    // has to be provided for separately.
    const Case cases[] = {
        {"Zapisywanie nazwy szablonu zestawienia", "klienci"},
        {"Zapis", "Zestawienie polis komunikacyjnych OC i AC z ratami do zapłaty w czerwcu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const ui::Prompt p{QStringLiteral("Podaj"), QString::fromUtf8(c.title),
                           QString::fromUtf8(c.proposed)};
        auto box = ui::buildPromptBox(p, nullptr);
        // Shown and given a round of events first, because the layout settles the final widths
        // only then.
        box->show();
        QApplication::processEvents();
        const QFontMetrics metrics(box->font());
        EXPECT_GT(box->width(), metrics.horizontalAdvance(p.title) + 100);
        auto* line = box->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_GT(line->width(), metrics.horizontalAdvance(p.proposed));
    }
}

TEST(Prompt, ReturnsTheTypedTextOverTheSelectedProposalOrNothingOnCancel) {
    ui::WidgetDialogs dialogs;
    const ui::Prompt p{QStringLiteral("Podaj nazwę zestawienia"), QStringLiteral("Zapis"),
                       QStringLiteral("Nowe")};

    QString title, label;
    whenModal<QInputDialog>([&](QInputDialog* box) {
        title = box->windowTitle();
        label = box->labelText();
        auto* line = box->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        // Typing replaces the proposal because it is selected when the box opens; otherwise "Nowe"
        // would remain in the answer.
        QTest::keyClicks(line, QStringLiteral("Klienci"));
        QTest::keyClick(line, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.prompt(p), std::optional<QString>(QStringLiteral("Klienci")));
    EXPECT_EQ(title, QStringLiteral("Zapis"));
    EXPECT_EQ(label, QStringLiteral("Podaj nazwę zestawienia"));

    // Confirmed without typing, the prompt answers with the proposal.
    whenModal<QInputDialog>([](QInputDialog* box) { box->accept(); });
    EXPECT_EQ(dialogs.prompt(p), std::optional<QString>(QStringLiteral("Nowe")));

    // Escape discards even text already typed, so the answer is nothing and neither "xyz" nor the
    // proposal.
    whenModal<QInputDialog>([](QInputDialog* box) {
        QTest::keyClicks(box->findChild<QLineEdit*>(), QStringLiteral("xyz"));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.prompt(p), std::nullopt);
}

} // namespace
