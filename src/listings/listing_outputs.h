#pragma once

#include "listings/listing_sheets.h"
#include "platform/core/job.h"
#include "platform/table/work_table.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The one list of the outputs a listing can be sent to: what the listing window offers, what
// ridarud-cli's --wyjscie names, what each can hold and how each is written. The window, its
// preview and ridarud-cli all read it; adding an output is adding an entry here.
namespace listings {

enum class OutputKind {
    FormattedSheet, // program1
    PlainSheet,     // program2
    WordTable,      // merge211
    MailMerge,      // Korespondencja Word
    Preview,        // form1
    PrintedReport,
    Csv,
};

// Rows of a Word table (its heading row included): a table of more than that takes minutes to
// open and thousands of pages, and a word processor holds it whole to lay it out.
constexpr std::int64_t kWordRows = 100000;
// Word's own limit of columns in a table.
constexpr int kWordColumns = 63;
// Rows of the preview grid: the grid edits them in memory and sums them at every
// "Przelicz Sumy".
constexpr std::int64_t kPreviewRows = 100000;
// Fields of the working copy `yy`, a DBF table, that the printed report and the mail merge
// are made from.
constexpr int kWorkingCopyFields = 255;

// What an output can hold, counting the rows and columns it adds to the listing's own.
struct OutputLimits {
    std::int64_t rows = 0; // 0: any number
    int columns = 0;       // 0: any number
    int ownRows = 0;       // a sheet's title, heading and totals, a table's heading
    int ownColumns = 0;    // the running number
    // What sets them, in messages ("arkusz Excela"), and what the added rows and columns are
    // ("razem z nagłówkiem").
    QString rowsHolder, columnsHolder;
    QString ownRowsNote, ownColumnsNote;
};

// What an output writes: the result in its order, its columns' headings and types, the title.
struct ListingData {
    const table::WorkTable& result;
    ListingColumns columns;
    QString rtyt;
};

// An output that is one file made from the listing.
struct OutputFile {
    // The extension of the file the window writes, a new one named by the listing's title in
    // the kept files' folder (newListingFile).
    QString extension;
    QString status; // the status window while it is written, the step of its progress
    // Writes the listing to `path` (through a temporary name), counting its rows to the
    // progress; throws UserError, or core::JobCancelled when the progress was asked to stop.
    std::function<void(const ListingData&, const QString& path, const core::Progress&)> write;
};

struct OutputJob;

struct ListingOutput {
    OutputKind kind;
    QString name{};    // ridarud-cli's --wyjscie; empty where it has none
    QString caption{}; // the window's name of it in messages; empty: not offered there
    // The listing window's option button it is chosen by: the two sheets share "EXCEL", whose
    // boxes tell them apart. Empty: not offered there.
    QString option{};
    QString help{}; // its line under "Wyjścia:" of ridarud-cli --help
    OutputLimits limits{};
    // A file output is written by deliver() (output_delivery.h) to where its host says; any
    // other output is sent by `send`.
    std::optional<OutputFile> file{};
    std::function<void(const OutputJob&)> send{};
    // Painted with fonts: ridarud-cli starts the GUI layer (never a window) for it.
    bool paints = false;
};

// The caption of the printed report in the listing window.
inline const QString kRaportCaption = QStringLiteral("Raport Qt");

// Every output in the listing window's order, then those of the command line only.
const std::vector<ListingOutput>& listingOutputs();
const ListingOutput& listingOutput(OutputKind kind);
// The output of a ridarud-cli --wyjscie name, or nothing.
std::optional<OutputKind> outputNamed(const QString& name);
// The --wyjscie names, the default (csv) first, then in the list's order.
QStringList outputNames();
// The listing window's option buttons in order: the first output of each option.
std::vector<const ListingOutput*> windowOptions();

// Where the output is chosen: the refusal names the outputs offered there.
enum class ChoosingIn { Window, CommandLine };

// Whether a listing of `rows` rows (negative: not known yet, the columns alone are checked)
// and `columns` columns fits the limits.
bool fits(const OutputLimits& limits, std::int64_t rows, int columns);

// Nothing when the output takes the listing; else the refusal: the listing's count, the
// output's limit, and the outputs offered where it was chosen that would take it.
std::optional<QString> tooBigFor(OutputKind kind, const OutputLimits& limits, std::int64_t rows,
                                 int columns, ChoosingIn where);
std::optional<QString> tooBigFor(OutputKind kind, std::int64_t rows, int columns, ChoosingIn where);

} // namespace listings
