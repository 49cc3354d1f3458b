/*
 * Turns options into folders and tables on disk, checking the numbers first, then making the
 * folders, then handing them to the agency generator and the program-table writer. Both entry
 * points take their folders from makeFolder and their dates from the fixed functions here, not
 * from the system clock.
 */
#include "tools/sample-data/sample_agency.h"

#include "platform/table/table_error.h"
#include "tools/sample-data/program_tables.h"

#include <QDir>

namespace sample {

namespace {

// An existing folder is accepted as it is; otherwise missing parents are made too. The absolute
// path returned no longer depends on the working directory.
QString makeFolder(const QString& path) {
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path))
        throw table::TableError(QStringLiteral("Nie można utworzyć folderu %1.").arg(path));
    return dir.absolutePath();
}

} // namespace

QDate sampleToday() {
    return QDate(2026, 6, 30);
}

QDate sampleFirstDay() {
    return QDate(2019, 1, 2);
}

SampleSummary generateSample(const SampleOptions& options) {
    if (options.policies < 1 || options.policies > kMaxPolicies)
        throw table::TableError(
            QStringLiteral("Liczba polis musi być od 1 do %1.").arg(kMaxPolicies));
    // The upper bound is the policy count checked just above: with 5000 policies, 5000 passes and
    // 5001 throws. Both checks precede makeFolder, so rejected options leave no folders behind.
    if (options.alikeInstalments < 0 || options.alikeInstalments > options.policies)
        throw table::TableError(
            QStringLiteral("Liczba polis z takimi samymi ratami musi być od 0 do %1.")
                .arg(options.policies));
    SampleSummary summary;
    summary.dataFolder = makeFolder(options.dataFolder);
    // The default builds on the resolved data folder, so that one must be made first: /dane gives
    // /dane/program.
    summary.programFolder =
        makeFolder(options.programFolder.isEmpty()
                       ? QDir(summary.dataFolder).filePath(QStringLiteral("program"))
                       : options.programFolder);
    AgencyGenerator agency({summary.dataFolder, options.policies, options.seed,
                            options.alikeInstalments, sampleFirstDay(), sampleToday()});
    summary.agencyTables = agency.run();
    summary.programTables = writeProgramTables(summary.programFolder, summary.dataFolder,
                                               agencyLayouts(), sampleToday());
    return summary;
}

InstalledDefaults writeInstalledDefaults(const QString& folder) {
    InstalledDefaults defaults;
    const QString root = makeFolder(folder);
    defaults.wykresyFolder = makeFolder(QDir(root).filePath(QStringLiteral("wykresy")));
    defaults.ridarudFolder = makeFolder(QDir(root).filePath(QStringLiteral("ridarud")));
    defaults.wykresyTables = {writeSciezkaTable(defaults.wykresyFolder, {}, sampleToday())};
    defaults.ridarudTables = writeProgramTables(defaults.ridarudFolder, {}, agencyLayouts(),
                                                sampleToday(), Templates::OnlyNowe);
    return defaults;
}

} // namespace sample
