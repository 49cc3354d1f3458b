// The conversion of an old Word document by LibreOffice, with stand-ins for soffice that do
// what LibreOffice does or fails to: the arguments it is given, a profile of its own, a file
// written through a temporary name, and a Polish message for each way it fails.
#include "platform/core/user_error.h"
#include "platform/core/word_conversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An executable shell script standing in for soffice.
QString standIn(const QTemporaryDir& dir, const char* name, const QByteArray& body) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

TEST(WordConversion, SofficeIsGivenItsArgumentsAsAListAndAProfileOfItsOwn) {
    QTemporaryDir dir;
    // Records each argument on a line; writes <outdir>/<name>.docx as LibreOffice does.
    const QString soffice =
        standIn(dir, "soffice",
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                "while [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; shift; done\n"
                "name=$(basename \"$1\"); printf 'PK docx' > \"$out/${name%.*}.docx\"\n");
    // A name with blanks, quotes and a leading dash: one argument, never an option or a shell
    // word.
    const QString folder = dir.filePath(QStringLiteral("listy"));
    QDir().mkpath(folder);
    const QString source = QDir(folder).filePath(QStringLiteral("-list \"pani\" $HOME.doc"));
    QFile doc(source);
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("stary dokument");
    doc.close();
    const QString target = dir.filePath(QStringLiteral("list_konwersja.docx"));
    QDir::setCurrent(folder);
    core::convertToDocx(soffice, QStringLiteral("-list \"pani\" $HOME.doc"), target);

    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("PK docx"));
    QFile args(dir.filePath(QStringLiteral("args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList given =
        QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(given.size(), 10) << given.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(given[0].startsWith(QStringLiteral("-env:UserInstallation=file:///")));
    EXPECT_FALSE(given[0].contains(QDir::homePath() + QStringLiteral("/.config")));
    EXPECT_EQ(given.mid(1, 6),
              QStringList({QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("--nologo"), QStringLiteral("--nolockcheck"),
                           QStringLiteral("--convert-to"), QStringLiteral("docx")}));
    EXPECT_EQ(given[7], QStringLiteral("--outdir"));
    EXPECT_EQ(given[9], source); // absolute, so never taken for an option
    // The profile and the output went with their temporary folder.
    EXPECT_FALSE(QDir(given[8]).exists());
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), QByteArray("stary dokument"));
}

TEST(WordConversion, EachFailureIsAPolishMessageAndWritesNothing) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("list.doc"));
    QFile doc(source);
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("stary dokument");
    doc.close();
    struct Case {
        const char* what;
        QString soffice;
        int timeoutMs;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"fails", standIn(dir, "blad", "exit 3\n"), 20000, "program nie zapisał dokumentu"},
        {"ends well and writes nothing", standIn(dir, "nic", "exit 0\n"), 20000,
         "program nie zapisał dokumentu"},
        {"never ends", standIn(dir, "wisi", "exec sleep 30\n"), 300,
         "program nie skończył w ciągu 1 s"},
        {"cannot be started", dir.filePath(QStringLiteral("brak")), 20000,
         "nie można uruchomić programu"},
    };
    const QString target = dir.filePath(QStringLiteral("list_konwersja.docx"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            core::convertToDocx(c.soffice, source, target, c.timeoutMs);
            ADD_FAILURE() << "converted";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Nie udało się przekształcić dokumentu %1 na dokument .docx w "
                               "programie LibreOffice: ")
                    .arg(source)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says)))
                << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(target));
    }
}

} // namespace
