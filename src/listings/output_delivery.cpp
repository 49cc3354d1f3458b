/*
 * Carries a finished run to its chosen output. runOutput only packs the choice into a callback;
 * called with the state, that builds the job through runJob and hands it to deliver.
 */
#include "listings/output_delivery.h"

#include "listings/listing_files.h"
#include "listings/working_copy.h"

namespace listings {

// Call it only once a run has left a result, as the optional is dereferenced directly.
ListingData listingOf(const ListingState& state) {
    const RunValues& run = state.lastRun();
    return {*run.result, listingColumns(run.szkielet), run.rtyt};
}

OutputJob runJob(ListingState& state, data::Program& program, ui::Dialogs& dialogs,
                 const OutputHost& host) {
    return {state,   listingOf(state), workingCopyNames(descriptionsOf(state.sprawdz())),
            program, dialogs,          host};
}

void deliver(OutputKind kind, const OutputJob& job) {
    const ListingOutput& output = listingOutput(kind);
    if (!output.file) {
        if (output.send) // CSV has none: it is written as the rows come
            output.send(job);
        return;
    }
    if (!job.host.path.isEmpty())
        writeListingFile(kind, job.listing, job.host.path, job.dialogs);
    else
        sendListingFile(kind, job.listing, job.program, job.dialogs, job.host.opener);
}

ChosenOutput runOutput(OutputKind kind, ChoosingIn where, data::Program& program,
                       ui::Dialogs& dialogs, OutputHost host) {
    // The callback owns `host` but refers to `program` and `dialogs`, which must outlive it.
    return {kind, where, [kind, &program, &dialogs, host = std::move(host)](ListingState& s) {
                deliver(kind, runJob(s, program, dialogs, host));
            }};
}

} // namespace listings
