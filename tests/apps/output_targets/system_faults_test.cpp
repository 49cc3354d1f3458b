// The system's own faults as both tools tell them: one Polish line naming the file and the
// cause, never the system's or a library's English.
#include "cli_agency.h"
#include "full_disk.h"
#include "support/qt_printers.h"

#include <unistd.h>

namespace {

using cli_agency::Agency;

// Provokes failures of the operating system while wykresy-cli and ridarud-cli write an xlsx file,
// and checks the Polish text that comes back on standard error. One test walks a table of causes
// and compares the whole line; the other raises a low descriptor limit step by step until the
// write itself is what fails. Both take their folders from an Agency and start the tools through
// Agency::run, directly or behind unshare, setpriv or sh where the fault has to be arranged around
// the process. Way says which of these a case needs.
enum class Way { Plain, ReadOnlyDisk, AsNobody };

TEST(SystemFaults, EachCauseIsOnePolishLineNamingTheFile) {
    Agency agency;
    // Readable for the user nobody, who runs the tools where root would write anyway.
    ASSERT_TRUE(QFile::setPermissions(
        agency.root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadOther | QFileDevice::ExeOther));
    // An ordinary file that a case uses as a folder: plik.txt/w.xlsx cannot be reached because
    // plik.txt holds no entries.
    const QString file = agency.root() + QStringLiteral("/plik.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString closed = agency.root() + QStringLiteral("/zamkniety");
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther));
    // Only a mount point with ordinary rights; the read-only tmpfs is laid over it later, by the
    // command that starts the tool.
    const QString readOnly = agency.root() + QStringLiteral("/tylko-odczyt");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    // 300 letters and .xlsx make a name of 305 bytes, above the 255 that common Linux file systems
    // take for one name.
    const QString longName = agency.root() + u'/' + QString(300, u'a') + QStringLiteral(".xlsx");
    const struct {
        const char* what;
        Way way;
        QString target;
        const char* reason;
    } cases[] = {
        {"a part of the path is a file", Way::Plain, file + QStringLiteral("/w.xlsx"),
         "część ścieżki nie jest folderem"},
        {"a folder that is not there", Way::Plain, agency.root() + QStringLiteral("/brak/w.xlsx"),
         "nie ma takiego pliku ani folderu"},
        {"a name too long", Way::Plain, longName, "nazwa pliku jest za długa"},
        {"a read-only disk", Way::ReadOnlyDisk, readOnly + QStringLiteral("/w.xlsx"),
         "dysk jest tylko do odczytu"},
        {"a folder without the right to write", Way::AsNobody, closed + QStringLiteral("/w.xlsx"),
         "brak uprawnień"},
    };
    const bool mounts = full_disk::possible();
    for (const auto& c : cases) {
        for (const bool wykresy : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (wykresy ? " (wykresy-cli)" : " (ridarud-cli)"));
            // Without the means to mount, this case is passed over and the others still count.
            if (c.way == Way::ReadOnlyDisk && !mounts)
                continue;
            const QString program =
                wykresy ? agency.wykresyCli() : cli_agency::bin(QStringLiteral("ridarud-cli"));
            const QStringList args =
                wykresy ? agency.wykresyArgs({"--xlsx", c.target})
                        : agency.ridarudArgs({"--wyjscie", "xlsx", "--plik", c.target});
            cli_agency::Outcome r;
            switch (c.way) {
            case Way::Plain:
                r = Agency::run(program, args);
                break;
            case Way::ReadOnlyDisk:
                // The mount namespace is private, so the mount is not seen outside and goes when
                // the command ends. In the script the second "sh" is $0 and readOnly is $1; shift
                // drops the folder, which leaves the program and its arguments for exec.
                r = Agency::run(QStringLiteral("unshare"),
                                QStringList{"-m", "--propagation", "private", "sh", "-c",
                                            "mount -t tmpfs -o ro tmpfs \"$1\" && shift && "
                                            "exec \"$@\"",
                                            "sh", readOnly, program} +
                                    args);
                break;
            case Way::AsNobody:
                r = ::geteuid() == 0 ? Agency::run(QStringLiteral("setpriv"),
                                                   QStringList{"--reuid=65534", "--regid=65534",
                                                               "--clear-groups", program} +
                                                       args)
                                     : Agency::run(program, args);
                break;
            }
            EXPECT_GT(r.status, 0);
            // The whole of standard error is compared, so a second line or a different cause fails
            // the case.
            EXPECT_EQ(r.err.trimmed(),
                      QStringLiteral("Nie można zapisać pliku %1: %2.")
                          .arg(QDir::toNativeSeparators(c.target), QString::fromUtf8(c.reason)));
        }
    }
}

// With too few descriptors the tool stops wherever it runs out (reading a table, writing the
// file): each stop is one Polish line; at the limit where the writing runs out, it names the
// file. The limit is found by trying, as the descriptors a test inherits vary.
TEST(SystemFaults, TooManyOpenFilesIsToldInPolishWhereverItStops) {
    Agency agency;
    const QString target = agency.scratch() + QStringLiteral("/w.xlsx");
    const QString written = QStringLiteral("Nie można zapisać pliku %1: za dużo otwartych plików.")
                                .arg(QDir::toNativeSeparators(target));
    bool metWriting = false;
    bool sanitized = false;
    // Limit 4 leaves one descriptor beside the three standard ones. The search ends at the first
    // limit where the writing is what runs out.
    for (int limit = 4; limit <= 40 && !metWriting; ++limit) {
        SCOPED_TRACE(limit);
        const auto r =
            Agency::run(QStringLiteral("sh"),
                        QStringList{"-c", QStringLiteral("ulimit -n %1 && exec \"$@\"").arg(limit),
                                    "sh", cli_agency::bin(QStringLiteral("ridarud-cli"))} +
                            agency.ridarudArgs({"--wyjscie", "xlsx", "--plik", target}));
        // This limit is enough for a whole run, so higher ones have nothing more to show.
        if (r.status == 0)
            break;
        // The system's loader stopped before the tool began, or a sanitizer of the build ran
        // out of descriptors itself.
        if (r.err.contains(QStringLiteral("error while loading shared libraries")))
            continue;
        if (r.err.contains(QStringLiteral("runtime error:"))) {
            sanitized = true;
            continue;
        }
        // An empty standard error passes this check too; the next one catches it.
        EXPECT_EQ(r.err.trimmed().count(u'\n'), 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("za dużo otwartych plików")))
            << r.err.toStdString();
        // A stop while a table is read gives the same cause in another sentence, so only the exact
        // line counts as the write.
        metWriting = r.err.trimmed() == written;
    }
    if (!metWriting && sanitized)
        GTEST_SKIP() << "a sanitizer of this build needs descriptors where the writing runs out";
    EXPECT_TRUE(metWriting) << "no limit stopped the writing itself";
}

} // namespace
