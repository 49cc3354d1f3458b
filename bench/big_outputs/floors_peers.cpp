/*
 * Times other programs on the same work as our outputs, each as a child process. Most functions
 * build a command line and hand bestOf a file for the child's errors, a step that removes the old
 * output and a check that a new one was written. The PATH must be searched first, because empty
 * paths are what make the zip and LibreOffice cases skipped. The LibreOffice functions also need
 * the profile folder filled in by the caller.
 */
#include "floors_peers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace bigoutputs {

namespace {

QString errorFileIn(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + QStringLiteral(".err"));
}

// Why the run wrote no file, or nothing when it wrote one.
QString wrote(const QString& path) {
    // QFileInfo gives size 0 for a missing file too, so one test covers both a missing and an
    // empty output.
    return QFileInfo(path).size() > 0 ? QString() : QStringLiteral("no file %1").arg(path);
}

} // namespace

void findOnPath(Helpers& helpers) {
    auto find = [](const char* name) {
        // findExecutable returns an empty string when it finds nothing, and it stays empty here;
        // the isEmpty tests below rely on that.
        return QFile::encodeName(QStandardPaths::findExecutable(QString::fromLatin1(name)));
    };
    helpers.zip = find("zip");
    helpers.unzip = find("unzip");
    helpers.soffice = find("soffice");
}

Measured sheetFloor(const Helpers& h, const QString& csv, std::int64_t rows, const QString& types,
                    const QString& out, int runs) {
    const QString folder = QFileInfo(out).absolutePath();
    const QString report = QDir(folder).filePath(QStringLiteral("xlsx_floor.out"));
    bench::ChildOptions o;
    o.stdoutTo = QFile::encodeName(report);
    // One process writes the cells `runs` times and says the best; its memory holds them all.
    Measured m = bestOf({h.xlsxFloor, QFile::encodeName(csv), QFile::encodeName(out),
                         types.toLatin1(), QByteArray::number(runs)},
                        1, o, errorFileIn(folder, QStringLiteral("xlsx_floor")), {},
                        [&] { return wrote(out); });
    // Without a finished run there is no report to read, so the state and its note go back as they
    // are.
    if (!m.done())
        return m;
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return Measured::failed(QStringLiteral("no report of xlsx_floor"));
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The child's own figure replaces the time of the whole process: "seconds 1.25" gives
        // 1.25. The count of rows includes the heading, so for 2,000,000 data rows a report below
        // 2,000,001 sets the note.
        if (line.startsWith("seconds "))
            m.seconds = line.mid(8).toDouble();
        else if (line.startsWith("rows ") && line.mid(5).toLongLong() < rows + 1)
            m.note = QStringLiteral("only the %1 rows a sheet holds")
                         .arg(QString::fromLatin1(line.mid(5)));
    }
    return m;
}

Measured zipFloor(const Helpers& h, const QString& docx, const QString& work, int runs) {
    if (h.zip.isEmpty() || h.unzip.isEmpty())
        return Measured::skipped(
            QStringLiteral("zip or unzip missing (apt-get install zip unzip)"));
    const QString parts = QDir(work).filePath(QStringLiteral("parts"));
    // Parts left from another document would be zipped along with this one's, so the folder starts
    // empty.
    QDir(parts).removeRecursively();
    QDir().mkpath(parts);
    const bench::ChildRun unzipped = bench::runChild(
        {h.unzip, "-q", "-o", QFile::encodeName(docx), "-d", QFile::encodeName(parts)});
    if (unzipped.status != 0)
        return Measured::failed(
            QStringLiteral("unzip of %1 ended with %2").arg(docx).arg(unzipped.status));
    const QString out = QDir(work).filePath(QStringLiteral("floor.docx"));
    bench::ChildOptions o;
    // zip runs inside the parts folder on ".", which makes the entry names relative to the
    // document's root. The archive lies outside that folder and so cannot take itself in.
    o.folder = QFile::encodeName(parts);
    o.stdoutTo = "/dev/null";
    // The old archive is removed first because zip updates an existing one, which is other work
    // than writing it anew.
    Measured m = bestOf(
        {h.zip, "-q", "-X", "-r", QFile::encodeName(out), "."}, runs, o,
        errorFileIn(work, QStringLiteral("zip")), [&] { QFile::remove(out); },
        [&] { return wrote(out); });
    QDir(parts).removeRecursively();
    QFile::remove(out);
    return m;
}

Measured openpyxlPeer(const Helpers& h, const QString& csv, const QString& types,
                      const QString& out, int runs) {
    // Removing the workbook first keeps the check from passing on the file of an earlier run.
    return bestOf(
        {h.python, h.peerScript, QFile::encodeName(csv), QFile::encodeName(out), types.toLatin1()},
        runs, {}, errorFileIn(QFileInfo(out).absolutePath(), QStringLiteral("openpyxl")),
        [&] { QFile::remove(out); }, [&] { return wrote(out); });
}

namespace {

std::vector<QByteArray> sofficeCommand(const Helpers& h, const QString& csv, const QString& format,
                                       const QString& outDir) {
    // The profile is given as a file URL and is not the user's own, so a LibreOffice already open
    // on the user's profile does not take the command over. In the CSV filter, 59 and 34 are the
    // character codes of ';' and '"'.
    return {h.soffice,
            "--headless",
            "--norestore",
            "-env:UserInstallation=" + QUrl::fromLocalFile(h.profile).toEncoded(),
            "--infilter=CSV:59,34,76,1",
            "--convert-to",
            format.toLatin1(),
            "--outdir",
            QFile::encodeName(outDir),
            QFile::encodeName(csv)};
}

} // namespace

bool warmLibreOffice(const Helpers& h, const QString& work) {
    const QString csv = QDir(work).filePath(QStringLiteral("warm.csv"));
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("a;b\n1;2\n");
    f.close();
    bench::ChildOptions o;
    o.stdoutTo = "/dev/null";
    o.stderrTo = "/dev/null";
    // Success needs both status 0 and the converted file, which takes its name from warm.csv.
    return bench::runChild(sofficeCommand(h, csv, QStringLiteral("xlsx"), work), o).status == 0 &&
           QFileInfo::exists(QDir(work).filePath(QStringLiteral("warm.xlsx")));
}

Measured libreOfficePeer(const Helpers& h, const QString& csv, const QString& format,
                         const QString& outDir, int runs) {
    if (h.soffice.isEmpty())
        return Measured::skipped(QStringLiteral("soffice missing (LibreOffice not installed)"));
    QDir().mkpath(outDir);
    // This must be the name LibreOffice itself gives in the output folder, or the check would look
    // for the wrong file: 0-csv.csv with format pdf becomes 0-csv.pdf.
    const QString out =
        QDir(outDir).filePath(QFileInfo(csv).completeBaseName() + QLatin1Char('.') + format);
    bench::ChildOptions o;
    o.stdoutTo = "/dev/null";
    return bestOf(
        sofficeCommand(h, csv, format, outDir), runs, o,
        errorFileIn(outDir, QStringLiteral("soffice")), [&] { QFile::remove(out); },
        [&] { return wrote(out); });
}

} // namespace bigoutputs
