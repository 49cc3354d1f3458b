/*
 * Names listing files, writes them in the format of the chosen output kind and opens them for the
 * user. sendListingFile runs the whole path: a new name from the listing's title, a check of the
 * target, the writing under a status, then the opening.
 */
#include "listings/listing_files.h"

#include "data/output_target.h"
#include "platform/core/documents_folder.h"
#include "platform/core/kept_file.h"
#include "platform/ui/open_for_user.h"

namespace listings {

QString fileTitleOf(const QString& rtyt, int length) {
    const QString title = core::fileTitle(rtyt, length);
    // A title that leaves nothing usable for a file name still gets a name.
    return title.isEmpty() ? QStringLiteral("Zestawienie") : title;
}

QString newListingFile(const QString& rtyt, const QString& extension, const QString& what) {
    if (what.isEmpty())
        return core::newKeptFile(core::keptFilesFolder(), fileTitleOf(rtyt), extension);
    // The title cut so that `what` is never cut off.
    const QString joiner = QStringLiteral(" - ");
    const int length = core::kKeptTitleLength - static_cast<int>(joiner.size() + what.size());
    return core::newKeptFile(core::keptFilesFolder(), fileTitleOf(rtyt, length) + joiner + what,
                             extension);
}

bool writeListingFile(OutputKind kind, const ListingData& listing, const QString& path,
                      ui::Dialogs& dialogs) {
    // The kind must be one whose output has a file, as the pointer is followed without a test.
    const OutputFile& file = *listingOutput(kind).file;
    // Off the window's thread: the result is the state's, which the window leaves alone until
    // the work has ended.
    return ui::runWorkUnderStatus(dialogs, file.status, [&](const core::Progress& progress) {
        progress.step(file.status);
        file.write(listing, path, progress);
    });
}

void sendListingFile(OutputKind kind, const ListingData& listing, const data::Program& program,
                     ui::Dialogs& dialogs, ui::FileOpener* opener) {
    const QString path = newListingFile(listing.rtyt, listingOutput(kind).file->extension);
    // Comes before the writing, so an exception thrown here leaves the listing unwritten.
    data::checkOutputTarget(path, program);
    // A null opener means the file is written but not opened.
    if (writeListingFile(kind, listing, path, dialogs) && opener)
        ui::openForUser(path, *opener, dialogs);
}

} // namespace listings
