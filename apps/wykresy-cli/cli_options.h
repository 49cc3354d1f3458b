#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>

namespace wykresycli {

// The command line split into options: the ones that take a value and the flags. Refused
// input is a Polish message.
struct CliOptions {
    std::map<QString, QString> values; // by option name without "--"
    std::set<QString> flags;

    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
    QString value(const QString& name) const {
        auto it = values.find(name);
        return it == values.end() ? QString() : it->second;
    }
};

struct ParsedOptions {
    CliOptions options;
    QString error;     // empty when the command line was accepted
    bool help = false; // --help or -h: the usage is wanted, nothing is run
};

ParsedOptions parseOptions(const QStringList& arguments);

// The usage and every option, in Polish, for --help.
QString helpText();

} // namespace wykresycli
