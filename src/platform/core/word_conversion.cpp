/*
 * Runs LibreOffice as a child process in a temporary folder to turn a document into .docx.
 * findSoffice() gives the program path that convertToDocx() takes; that function waits for the
 * process, checks what it left behind and only then writes the target. The failures it finds
 * itself are thrown as a UserError built by one lambda, so they share the same advice.
 */
#include "platform/core/word_conversion.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace core {

QString findSoffice() {
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

void convertToDocx(const QString& soffice, const QString& source, const QString& target,
                   int timeoutMs) {
    const QString shown = QDir::toNativeSeparators(source);
    auto failed = [&](const QString& why) {
        return UserError(QStringLiteral("Nie udało się przekształcić dokumentu %1 na dokument "
                                        ".docx w programie LibreOffice: %2. Zapisz go w "
                                        "programie Word jako dokument .docx i wybierz plik "
                                        ".docx.\t")
                             .arg(shown, why));
    };
    // Declared before the process and the result file, so it is destroyed after them, also when an
    // exception leaves the function.
    QTemporaryDir work;
    if (!work.isValid())
        throw failed(QStringLiteral("nie można utworzyć folderu tymczasowego"));
    const QString out = work.filePath(QStringLiteral("docx"));
    const QString profile = work.filePath(QStringLiteral("profil"));
    QDir().mkpath(out);
    // The absolute path: a name starting with '-' is never read as an option.
    const QString input = QFileInfo(source).absoluteFilePath();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The profile is passed as an encoded file URL: a space in the temporary path becomes %20.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                          QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("--nologo"), QStringLiteral("--nolockcheck"),
                      QStringLiteral("--convert-to"), QStringLiteral("docx"),
                      QStringLiteral("--outdir"), out, input});
    if (!p.waitForStarted(timeoutMs))
        throw failed(QStringLiteral("nie można uruchomić programu %1")
                         .arg(QDir::toNativeSeparators(soffice)));
    if (!p.waitForFinished(timeoutMs)) {
        // The killed process gets up to five seconds to end before its working folder is removed.
        p.kill();
        p.waitForFinished(5000);
        throw failed(QStringLiteral("program nie skończył w ciągu %1 s").arg((timeoutMs + 999) / 1000));
    }
    // completeBaseName() cuts only the last suffix: "umowa.v2.doc" is looked for as
    // "umowa.v2.docx".
    const QString converted =
        QDir(out).filePath(QFileInfo(input).completeBaseName() + QStringLiteral(".docx"));
    QFile result(converted);
    // A zero exit code alone is not enough: the file must also open and hold bytes before the
    // target is touched.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 ||
        !result.open(QIODevice::ReadOnly) || result.size() == 0)
        throw failed(QStringLiteral("program nie zapisał dokumentu"));
    writeFileSafely(target, result.readAll());
}

} // namespace core
