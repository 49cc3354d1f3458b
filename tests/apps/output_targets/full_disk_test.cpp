// Every output of both command-line tools on a full disk: one Polish line that says the disk
// is full and names the final file (never a temporary one, never a library's own lines), the
// earlier file kept whole, and no temporary file left behind.
#include "cli_agency.h"
#include "full_disk.h"
#include "support/qt_printers.h"

#include <QRegularExpression>

namespace {

using cli_agency::Agency;

enum class Disk {
    Output, // the output's folder is on the full disk
    Data,   // the data folder is on the full disk
};

struct Case {
    const char* what;
    bool wykresy;
    Disk disk;
    QStringList args;   // %D: where the full disk is mounted; %O: a folder beside it
    const char* target; // the file the message names, under the mount
};

const QString kMount = QStringLiteral("%D");
const QString kOutside = QStringLiteral("%O"); // a folder beside it, not full

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!full_disk::possible())
            GTEST_SKIP() << "no right to mount a small file system here; the full disk is "
                            "not tried";
        mount = agency.root() + QStringLiteral("/pelny");
        ASSERT_TRUE(QDir().mkpath(mount));
        outside = agency.root() + QStringLiteral("/obok");
        ASSERT_TRUE(QDir().mkpath(outside));
    }

    Agency agency;
    QString mount, outside;
};

TEST_F(FullDisk, EveryOutputSaysSoNamingItsFileAndLeavesTheEarlierOne) {
    const Case cases[] = {
        {"wykresy-cli --html",
         true,
         Disk::Output,
         {"--html", "%D/raport"},
         "raport/_TempChart.Png"},
        {"wykresy-cli --docx", true, Disk::Output, {"--docx", "%D/w.docx"}, "w.docx"},
        {"wykresy-cli --xlsx", true, Disk::Output, {"--xlsx", "%D/w.xlsx"}, "w.xlsx"},
        {"wykresy-cli --obraz png", true, Disk::Output, {"--obraz", "%D/w.png"}, "w.png"},
        {"wykresy-cli --obraz gif", true, Disk::Output, {"--obraz", "%D/w.gif"}, "w.gif"},
        {"wykresy-cli --obraz emf", true, Disk::Output, {"--obraz", "%D/w.emf"}, "w.emf"},
        {"wykresy-cli --pdf", true, Disk::Output, {"--pdf", "%D/w.pdf"}, "w.pdf"},
        {"ridarud-cli csv",
         false,
         Disk::Output,
         {"--wyjscie", "csv", "--plik", "%D/r.csv"},
         "r.csv"},
        {"ridarud-cli pdf",
         false,
         Disk::Output,
         {"--wyjscie", "pdf", "--plik", "%D/r.pdf"},
         "r.pdf"},
        {"ridarud-cli xlsx",
         false,
         Disk::Output,
         {"--wyjscie", "xlsx", "--plik", "%D/r.xlsx"},
         "r.xlsx"},
        {"ridarud-cli xlsx-prosty",
         false,
         Disk::Output,
         {"--wyjscie", "xlsx-prosty", "--plik", "%D/r.xlsx"},
         "r.xlsx"},
        {"ridarud-cli docx",
         false,
         Disk::Output,
         {"--wyjscie", "docx", "--plik", "%D/r.docx"},
         "r.docx"},
        {"ridarud-cli korespondencja, the new form letter beside the letters",
         false,
         Disk::Output,
         {"--wyjscie", "korespondencja", "--plik", "%D/listy.docx"},
         "listy - list seryjny.docx"},
        {"ridarud-cli korespondencja, the letters",
         false,
         Disk::Output,
         {"--wyjscie", "korespondencja", "--plik", "%D/listy.docx", "--dokument",
          "%O/l - list seryjny.docx"},
         "listy.docx"},
        {"ridarud-cli pdf, the working copy in the data folder",
         false,
         Disk::Data,
         {"--wyjscie", "pdf"},
         "yy.dbf"},
    };
    // The user's main document for the letters, off the full disk.
    const auto made = agency.ridarud(
        {"--wyjscie", "korespondencja", "--plik", outside + QStringLiteral("/l.docx")});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QRegularExpression temporary(QStringLiteral("(^|/)\\.[^/]+\\.(talven-)?[A-Za-z0-9]{6}$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList args;
        for (const QString& a : c.args)
            args << QString(a).replace(kMount, mount).replace(kOutside, outside);
        QString copy;
        if (c.disk == Disk::Data) {
            // The agency's folder on the full disk, the output beside it.
            copy = agency.dane();
            const QString out = outside + QStringLiteral("/wynik.") +
                                (args.contains(QStringLiteral("pdf")) ? "pdf" : "docx");
            args = QStringList{QStringLiteral("--program"), mount + "/program",
                               QStringLiteral("--dane"),    mount,
                               QStringLiteral("--szablon"), QStringLiteral("Klienci z Krakowa"),
                               QStringLiteral("--plik"),    out} +
                   args;
        } else {
            args = c.wykresy ? agency.wykresyArgs(args) : agency.ridarudArgs(args);
        }
        // What a run before this one left under the target's name.
        const QString previous = outside + QStringLiteral("/poprzedni");
        {
            QFile f(previous);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the earlier file");
        }
        const QString target = mount + u'/' + QLatin1String(c.target);
        const full_disk::Run r = full_disk::run(
            mount, c.wykresy ? agency.wykresyCli() : cli_agency::bin(QStringLiteral("ridarud-cli")),
            args, target, previous, copy);
        ASSERT_TRUE(r.ended) << "the run hung on a full disk";
        ASSERT_LT(r.status, 90) << "the full disk could not be made: " << r.status;
        EXPECT_GT(r.status, 0);
        EXPECT_EQ(r.err.trimmed(),
                  QStringLiteral("Nie można zapisać pliku %1: brak miejsca na dysku.")
                      .arg(QDir::toNativeSeparators(target)))
            << r.err.toStdString();
        EXPECT_TRUE(r.kept) << "the earlier file was not kept whole";
        for (const QString& entry : r.left)
            EXPECT_FALSE(temporary.match(entry).hasMatch()) << "left: " << entry.toStdString();
    }
}

} // namespace
