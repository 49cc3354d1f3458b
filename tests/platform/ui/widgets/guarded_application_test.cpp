// The application of ridarud: a fault that reaches the event loop is one Polish box and the
// program goes on, whatever threw it.
#include "platform/core/user_error.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/widgets/guarded_application.h"
#include "support/event_fault.h"
#include "support/qt_printers.h"

#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

TEST(GuardedApplication, AFaultReachingTheEventLoopIsOnePolishBoxAndTheProgramGoesOn) {
    // The cast holds because main below makes the application object a ui::GuardedApplication. Any
    // other application object gives null, and the ASSERT ends the test before app is used.
    auto* app = dynamic_cast<ui::GuardedApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // Each row pairs a throwing function with the whole text of its box, the closing tab included.
    // std::length_error derives from std::logic_error, so the last two rows also show that the
    // narrower type keeps a text of its own.
    const struct {
        std::function<void()> fault;
        const char* text;
    } cases[] = {
        {[] { throw UserError(QStringLiteral("Nie można zapisać pliku x.xlsx.\t")); },
         "Nie można zapisać pliku x.xlsx.\t"},
        {[] { throw std::bad_alloc(); },
         "Za mało pamięci na tę operację: zamknij inne programy albo zawęź dane.\t"},
        {[] { throw std::length_error("vector::_M_realloc_insert"); },
         "Za dużo danych na tę operację: zawęź dane.\t"},
        {[] { throw std::logic_error("listing condition: unexpected token"); },
         "Nieoczekiwany błąd programu.\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui::ScriptedDialogs dialogs;
        app->setDialogs(&dialogs);
        const bool wentOn = event_fault::throwFromAHandler(c.fault);
        const auto boxes = dialogs.messages();
        // An ASSERT, because boxes[0] below needs a box to be there.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes[0].title, QStringLiteral("Błąd"));
        EXPECT_EQ(boxes[0].icon, ui::Icon::Stop);
        EXPECT_TRUE(wentOn) << "the next event is not handled";
        app->setDialogs(nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application is constructed, since Qt picks its platform plugin then. A value
    // already in the environment is kept, so the tests can also run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
