#pragma once

#include "data/program.h"
#include "listings/listing_outputs.h"
#include "listings/listing_state.h"
#include "listings/mail_merge.h"
#include "listings/run.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

#include <functional>

// How an output of the list is carried out for whoever sends the listing: the listing window,
// its preview or ridarud-cli.
namespace listings {

// What the host of an output does itself.
struct OutputHost {
    // The file written (ridarud-cli's --plik: a file output, the merge's letters, the PDF);
    // empty: a file output goes where the window writes it.
    QString path;
    // Opens what was written for the user (the desktop's program); null: nothing is opened.
    ui::FileOpener* opener = nullptr;
    // The mail merge's document choice `wybdoc`.
    DocumentChoice chooseDocument;
    // The printed report of the run: a print preview in the window, a PDF from the command
    // line.
    std::function<void(ListingState&, const data::Program&)> printReport;
    // "Formatka": the preview window over the run's result.
    std::function<void(ListingState&)> preview;
};

// One output's work: the listing written, the column names of its working copy (the merge's
// fields), the run it comes from, the program's values and the dialogs.
struct OutputJob {
    ListingState& state;
    ListingData listing;
    QStringList copyNames;
    data::Program& program;
    ui::Dialogs& dialogs;
    const OutputHost& host;
};

// The last run's listing: the result with `szkielet`'s columns and the run's title.
ListingData listingOf(const ListingState& state);

// A run's job: listingOf the state; the working copy's columns named after the chosen fields'
// descriptions without blanks.
OutputJob runJob(ListingState& state, data::Program& program, ui::Dialogs& dialogs,
                 const OutputHost& host);

// Sends the job's listing to the output: a file output is written to the host's path, or
// where the window writes it (never over a table of either folder) and opened; any other is
// sent its own way.
void deliver(OutputKind kind, const OutputJob& job);

// The chosen output of a run for the host: the result delivered to the output as runJob has it.
ChosenOutput runOutput(OutputKind kind, ChoosingIn where, data::Program& program,
                       ui::Dialogs& dialogs, OutputHost host);

} // namespace listings
