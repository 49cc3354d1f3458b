/*
 * Checks the helper that looks up a control by object name and expected type. It can start at a
 * given root or, with a null root, at the application's top-level windows, and a name with slashes
 * is followed step by step. Failures are thrown as runtime_error with a text that names the
 * control and the root.
 */
#include "support/find_named.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(FindNamed, ReportsAMissingControlOrOneOfAnotherKindByName) {
    QWidget root;
    root.setObjectName(QStringLiteral("Form1"));
    try {
        support::findNamed<QLabel>(&root, QStringLiteral("Label5"));
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // cannot swallow it.
        FAIL() << "a missing control was found";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no control named 'Label5' in 'Form1'");
    }
    // The name now exists but on a plain QWidget, so the error must change from missing to wrong
    // kind.
    auto* edit = new QWidget(&root);
    edit->setObjectName(QStringLiteral("Label5"));
    try {
        support::findNamed<QLabel>(&root, QStringLiteral("Label5"));
        FAIL() << "a control of another kind was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "control 'Label5' in 'Form1' is a QWidget, not a QLabel");
    }
}

TEST(FindNamed, FindsTheRootItselfAChildOrATopLevelWindow) {
    QWidget root;
    root.setObjectName(QStringLiteral("Form1"));
    // The unnamed widget in between puts the label two levels down, so looking at direct children
    // alone would miss it.
    auto* label = new QLabel(new QWidget(&root));
    label->setObjectName(QStringLiteral("Label5"));
    EXPECT_EQ(support::findNamed<QWidget>(&root, QStringLiteral("Form1")), &root);
    EXPECT_EQ(support::findNamed<QLabel>(&root, QStringLiteral("Label5")), label);
    // The root has no parent, which makes it a top-level window even though it was never shown.
    EXPECT_EQ(support::findNamed<QLabel>(nullptr, QStringLiteral("Label5")), label);
}

TEST(FindNamed, StepsDownAPathOfNames) {
    QWidget root;
    root.setObjectName(QStringLiteral("Form1"));
    auto* group1 = new QWidget(&root);
    group1->setObjectName(QStringLiteral("Optiongroup1"));
    auto* group2 = new QWidget(&root);
    group2->setObjectName(QStringLiteral("Optiongroup2"));
    for (QWidget* group : {group1, group2})
        (new QLabel(group))->setObjectName(QStringLiteral("Option1"));
    // The label is the group's only child. Both groups hold an Option1, so only the path tells
    // them apart.
    const QObject* second = group2->children().front();
    EXPECT_EQ(support::findNamed<QLabel>(&root, QStringLiteral("Optiongroup2/Option1")), second);
    try {
        support::findNamed<QLabel>(&root, QStringLiteral("Optiongroup2/Option2"));
        FAIL() << "a missing step was found";
    } catch (const std::runtime_error& e) {
        // The error quotes the whole path, not just the step that failed.
        EXPECT_STREQ(e.what(), "no control named 'Optiongroup2/Option2' in 'Form1'");
    }
}

} // namespace
