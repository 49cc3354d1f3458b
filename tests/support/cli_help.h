#pragma once

// What the --help of a command-line tool names: every option spelled "--name" in its text.
#include <QRegularExpression>
#include <QStringList>

namespace testing_cli {

inline QStringList optionsNamedIn(const QString& help) {
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*[a-z]"));
    QStringList names;
    for (auto it = option.globalMatch(help); it.hasNext();) {
        const QString name = it.next().captured();
        if (!names.contains(name))
            names << name;
    }
    return names;
}

} // namespace testing_cli
