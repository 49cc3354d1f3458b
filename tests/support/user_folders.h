#pragma once

// A home folder of the test's own: HOME, XDG_CONFIG_HOME, XDG_DOCUMENTS_DIR and TEMP point
// into a temporary folder while it lives and are put back after, so the files the programs
// keep for the user land where the test looks, never in the real documents folder, and their
// working files in a temporary folder no other test shares.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <optional>

namespace testing_user_folders {

// Sets or unsets environment variables, and restores each to what it was.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : before_) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char* name, const std::optional<QString>& value) {
        if (!before_.count(name))
            before_[name] = qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt;
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }

private:
    std::map<QByteArray, std::optional<QByteArray>> before_;
};

// The title of a kept file's name, "<title> yyyy-MM-dd HH.mm[ (n)].<extension>", when it is
// one with that extension (any when empty); else a text no title reads as.
inline QString titleOfKept(const QString& path, const QString& extension = {}) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(.*?) ?\d{4}-\d\d-\d\d \d\d\.\d\d(?: \(\d+\))?\.([A-Za-z]+)$)"));
    const auto match = form.match(QFileInfo(path).fileName());
    if (!match.hasMatch() || (!extension.isEmpty() && match.captured(2) != extension))
        return QStringLiteral("<no kept name: %1>").arg(QFileInfo(path).fileName());
    return match.captured(1);
}

class UserFolders {
public:
    // HOME the temporary folder, its .config the configuration, the documents folder
    // "Dokumenty" in it named by XDG_DOCUMENTS_DIR (not made: the programs make it), and TEMP
    // its folder "tmp".
    UserFolders() {
        env_.set("HOME", home_.path());
        env_.set("XDG_CONFIG_HOME", home(QStringLiteral(".config")));
        env_.set("XDG_DOCUMENTS_DIR", documents());
        QDir().mkpath(temp());
        env_.set("TEMP", temp());
    }
    QString home(const QString& name = {}) const {
        return name.isEmpty() ? home_.path() : home_.filePath(name);
    }
    QString documents() const { return home(QStringLiteral("Dokumenty")); }
    QString temp(const QString& name = {}) const {
        const QString folder = home(QStringLiteral("tmp"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }
    // The folder of the files kept for the user, TALVEN in the documents folder (named here,
    // not taken from the programs, for the tests that run them as a user does).
    QString kept(const QString& name = {}) const {
        const QString folder = QDir(documents()).filePath(QStringLiteral("TALVEN"));
        return name.isEmpty() ? folder : QDir(folder).filePath(name);
    }
    // The files there, hidden ones too, by name.
    QStringList keptFiles() const {
        return QDir(kept()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    ScopedEnvironment& environment() { return env_; }

private:
    QTemporaryDir home_;
    ScopedEnvironment env_;
};

} // namespace testing_user_folders
