#pragma once

#include "tools/sample-data/agency_generator.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace sample {

// A sample agency: the data folder in CP1250 and ridarud's program tables beside it.
struct SampleOptions {
    QString dataFolder;
    QString programFolder; // empty: the folder "program" inside the data folder
    std::int64_t policies = 5000;
    std::uint64_t seed = 1;
    // Package policies whose second kind's instalments repeat the first kind's in number,
    // due date, payment date and amounts, spread evenly over the sample; the rest of the
    // sample stays as it is without them.
    std::int64_t alikeInstalments = 0;
};

struct SampleSummary {
    QString dataFolder, programFolder;
    std::vector<TableCount> agencyTables, programTables;
};

// The sample's "today": the last sale date and the header date of every table written, so
// the same seed gives the same bytes on any day.
QDate sampleToday();
QDate sampleFirstDay();

inline constexpr std::int64_t kMaxPolicies = 5'000'000;

// The program tables of a new installation, in `folder`/wykresy and `folder`/ridarud: an empty
// sciezka for each, so that the first start asks for the data folder, and ridarud's field
// dictionaries, the choosable fields and a szablon holding only "Nowe".
struct InstalledDefaults {
    QString wykresyFolder, ridarudFolder;
    std::vector<TableCount> wykresyTables, ridarudTables;
};
InstalledDefaults writeInstalledDefaults(const QString& folder);

// Writes the sample, replacing tables of the same names. Throws table::TableError (with a
// Polish message) when a folder cannot be made or a table not written.
SampleSummary generateSample(const SampleOptions& options);

} // namespace sample
