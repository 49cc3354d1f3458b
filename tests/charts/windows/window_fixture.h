#pragma once

// The criteria window over a small agency, driven by its control names.

#include "agency_fixture.h"
#include "charts/windows/wyjscie2.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/find_named.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace windowtest {

// The control named by a path of object names ("Optiongroup2/Option3").
template <class W>
W* control(QObject* root, const QString& path) {
    return support::findNamed<W>(root, path);
}

// An option of an option group by its position from 1.
inline QString option(const char* group, int position) {
    return QStringLiteral("%1/Option%2").arg(QLatin1String(group)).arg(position);
}

struct Criteria {
    explicit Criteria(const fixture::Agency& agency = fixture::Agency::withSales()) {
        EXPECT_TRUE(dir.isValid());
        agency.write(dir.path());
        program.mypath = dir.path() + QLatin1Char('/');
        program.xdane = dir.path();
        window = std::make_unique<charts::Wyjscie2>(program, dialogs);
    }
    void show() {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QAbstractButton* button(const QString& path) const {
        return control<QAbstractButton>(window.get(), path);
    }
    void click(const QString& path) const { button(path)->click(); }
    // Types into a date box and leaves it, as the user does.
    void type(const char* box, const QString& text) const {
        auto* e = control<QLineEdit>(window.get(), QString::fromLatin1(box));
        e->setText(text);
        emit e->editingFinished();
    }
    // Captures what the press hands to the chart instead of opening it.
    void captureCharts() {
        window->setShowChart([this](const stats::PressResult& r) {
            charted.push_back(r);
            statusWhenCharted.push_back(dialogs.status());
        });
    }

    QTemporaryDir dir;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<charts::Wyjscie2> window;
    std::vector<stats::PressResult> charted;
    std::vector<std::optional<QString>> statusWhenCharted;
};

} // namespace windowtest
