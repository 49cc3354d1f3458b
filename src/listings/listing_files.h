#pragma once

#include "data/program.h"
#include "listings/listing_outputs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

// The outputs of the list that are one file made from the listing: where the window puts each
// and how it is written.
namespace listings {

inline const QString kPlainSheetFile = QStringLiteral("zeszyt1.xlsx");
inline const QString kFormattedSheetFile = QStringLiteral("zestawienie.xlsx");
inline const QString kWordTableFile = QStringLiteral("zestawienie.docx");

// Where the window writes the file: the plain sheet `zeszyt1` in the program folder, the others
// in the output folder.
QString outputFilePath(const OutputFile& file, const data::Program& program);

// Writes the listing as the output's file to `path` (replacing it, through a temporary name)
// while the status window says so. Throws UserError naming the file when it cannot be written;
// the output must be a file output.
void writeListingFile(OutputKind kind, const ListingData& listing, const QString& path,
                      ui::Dialogs& dialogs);

// The file output of the listing window and of the preview: writes the file where the window
// writes it, refusing a table of either folder, and opens it with the opener (when there is one).
void sendListingFile(OutputKind kind, const ListingData& listing, const data::Program& program,
                     ui::Dialogs& dialogs, ui::FileOpener* opener);

} // namespace listings
