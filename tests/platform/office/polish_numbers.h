#pragma once

// Puts a Polish LC_NUMERIC (decimal comma) in force for a test, as a Qt program takes it from
// the environment. When the system has no pl_PL locale built, one is compiled with localedef
// into a temporary folder named by LOCPATH (no root needed; the locale sources come with
// Debian's `locales` package).
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>
#include <string>

namespace testing_locale {

class PolishNumbers {
public:
    PolishNumbers() {
        const char* before = std::setlocale(LC_NUMERIC, nullptr);
        previous_ = before ? before : "C";
        if (std::setlocale(LC_NUMERIC, "pl_PL.UTF-8"))
            return;
        if (!folder_.isValid())
            return;
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("pl_PL"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"),
                           folder_.filePath(QStringLiteral("pl_PL.UTF-8"))});
        setenv("LOCPATH", folder_.path().toLocal8Bit().constData(), 1);
        std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    }
    ~PolishNumbers() {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        unsetenv("LOCPATH");
    }
    PolishNumbers(const PolishNumbers&) = delete;
    PolishNumbers& operator=(const PolishNumbers&) = delete;

    // True when printf really writes a decimal comma now.
    static bool inForce() {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        return std::string(text) == "1,5";
    }

private:
    std::string previous_;
    QTemporaryDir folder_;
};

} // namespace testing_locale
