#pragma once

#include "data/program.h"
#include "listings/listing_sheets.h"
#include "listings/listing_state.h"
#include "platform/table/work_table.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

namespace listings {

enum class ListingFile { FormattedSheet, PlainSheet, WordTable };

inline const QString kPlainSheetFile = QStringLiteral("zeszyt1.xlsx");
inline const QString kFormattedSheetFile = QStringLiteral("zestawienie.xlsx");
inline const QString kWordTableFile = QStringLiteral("zestawienie.docx");

// Where a run writes the file: the plain sheet `zeszyt1` in the program folder, the others in
// the output folder.
QString listingFilePath(ListingFile kind, const data::Program& program);

// What an output writes: the result in its order, its columns' headings and types, the title.
struct ListingData {
    const table::WorkTable& result;
    ListingColumns columns;
    QString rtyt;
};
// The last run's listing: the result with `szkielet`'s columns.
ListingData listingOf(const ListingState& state);

// Writes the listing as that file to `path` (replacing it, through a temporary name) while
// the status window says so. Throws UserError naming the file when it cannot be written.
void writeListingFile(ListingFile kind, const ListingData& listing, const QString& path,
                      ui::Dialogs& dialogs);

// The output of the listing window and of the preview: writes the file of the choice where a
// run writes it, refusing an agency table, and opens it.
void sendListing(ListingFile kind, const ListingData& listing, const data::Program& program,
                 ui::Dialogs& dialogs, ui::FileOpener& opener);

} // namespace listings
