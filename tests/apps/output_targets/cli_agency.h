#pragma once

// A sample agency for both command-line tools: the data folder, ridarud's program folder
// with its templates, and a copy of wykresy-cli in a program folder of its own (its program
// tables are the ones beside the executable, so the real build's folder is never at stake).
#include "support/folder_contents.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cli_agency {

using folder_contents::contents;

struct Outcome {
    int status = -1; // -1: did not end by itself, or crashed
    QString out, err;
};

inline QString bin(const QString& name) {
    return QDir(qEnvironmentVariable("TALVEN_BIN")).filePath(name);
}

class Agency {
public:
    Agency() {
        EXPECT_TRUE(root_.isValid());
        QProcess sample;
        sample.start(
            bin(QStringLiteral("sample-data")),
            {QStringLiteral("--out"), dane(), QStringLiteral("--policies"), QStringLiteral("200")});
        EXPECT_TRUE(sample.waitForFinished(60000) && sample.exitCode() == 0)
            << sample.readAllStandardError().toStdString();
        EXPECT_TRUE(QDir().mkpath(wykresyFolder()));
        EXPECT_TRUE(QFile::copy(bin(QStringLiteral("wykresy-cli")), wykresyCli()));
        EXPECT_TRUE(QFile::copy(ridarudFolder() + QStringLiteral("/sciezka.dbf"),
                                wykresyFolder() + QStringLiteral("/sciezka.dbf")));
        EXPECT_TRUE(QDir().mkpath(scratch()));
    }

    QString root() const { return root_.path(); }
    QString dane() const { return root_.filePath(QStringLiteral("dane")); }
    QString ridarudFolder() const { return dane() + QStringLiteral("/program"); }
    QString wykresyFolder() const { return root_.filePath(QStringLiteral("wykresy")); }
    QString wykresyCli() const { return wykresyFolder() + QStringLiteral("/wykresy-cli"); }
    // A folder of the user's own for the outputs.
    QString scratch() const { return root_.filePath(QStringLiteral("cel")); }

    QStringList wykresyArgs(const QStringList& more) const {
        return QStringList{QStringLiteral("--dane"), dane(),
                           QStringLiteral("--od"),   QStringLiteral("01-01-2024"),
                           QStringLiteral("--do"),   QStringLiteral("31-12-2024")} +
               more;
    }
    QStringList ridarudArgs(const QStringList& more) const {
        return QStringList{QStringLiteral("--program"), ridarudFolder(),
                           QStringLiteral("--szablon"), QStringLiteral("Klienci z Krakowa")} +
               more;
    }

    // Runs a program (optionally under a wrapper such as unshare) and waits for it.
    static Outcome run(const QString& program, const QStringList& args, int timeoutMs = 60000) {
        QProcess p;
        p.start(program, args);
        Outcome r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    Outcome wykresy(const QStringList& more) const { return run(wykresyCli(), wykresyArgs(more)); }
    Outcome ridarud(const QStringList& more) const {
        return run(bin(QStringLiteral("ridarud-cli")), ridarudArgs(more));
    }

private:
    QTemporaryDir root_;
};

// The hidden temporary files of a write in a folder (".<name>.talven-XXXXXX", or unmarked).
inline QStringList temporaries(const QString& folder) {
    static const QRegularExpression form(QStringLiteral("^\\..+\\.(talven-)?[A-Za-z0-9]{6}$"));
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (form.match(name).hasMatch())
            out << name;
    }
    return out;
}

} // namespace cli_agency
