#pragma once

#include "data/program.h"
#include "listings/listing_outputs.h"
#include "platform/core/kept_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

// The outputs of the list that are one file made from the listing: where the window puts each
// and how it is written.
namespace listings {

inline const QString kSheetExtension = QStringLiteral("xlsx");
inline const QString kDocumentExtension = QStringLiteral("docx");

// What names the files a listing keeps for the user: its title (`rtyt`), "Zestawienie" when it
// has none.
QString fileTitleOf(const QString& rtyt, int length = core::kKeptTitleLength);
// A new file of the listing in the kept files' folder (TALVEN in the user's documents), named
// by the title and the time: "<title> 2027-01-04 14.05.<extension>". `what` follows the title
// where one listing makes more than one file ("listy").
QString newListingFile(const QString& rtyt, const QString& extension, const QString& what = {});

// Writes the listing as the output's file to `path` (replacing it, through a temporary name)
// while the status window says so, off the window's thread as a job of the dialogs: its
// progress window has the status as its step. False when "Anuluj" stopped it: no file then,
// `path` as it was. Throws UserError naming the file when it cannot be written; the output
// must be a file output.
bool writeListingFile(OutputKind kind, const ListingData& listing, const QString& path,
                      ui::Dialogs& dialogs);

// The file output of the listing window and of the preview: writes a new file of the listing
// (newListingFile), refusing a table of either folder, and opens it with the opener (when
// there is one and the file was written).
void sendListingFile(OutputKind kind, const ListingData& listing, const data::Program& program,
                     ui::Dialogs& dialogs, ui::FileOpener* opener);

} // namespace listings
