/*
 * Checks that the widget maker passes on the parent, the object name and any further constructor
 * arguments, with findNamed as the lookup; the form on the stack owns and deletes both controls.
 */
#include "classes/named.h"
#include "support/find_named.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(Named, ControlsCarryTheirNameAndConstructorArgumentsAndBelongToTheirParent) {
    QWidget form;
    auto* button = classes::named<QPushButton>(&form, "Command1", QStringLiteral("Twórz wykresy"));
    auto* label = classes::named<QLabel>(&form, "Label5");
    EXPECT_EQ(button->parent(), &form);
    EXPECT_EQ(button->text(), QStringLiteral("Twórz wykresy"));
    EXPECT_EQ(support::findNamed<QPushButton>(&form, QStringLiteral("Command1")), button);
    EXPECT_EQ(support::findNamed<QLabel>(&form, QStringLiteral("Label5")), label);
}

} // namespace
