#include "listings/listing_files.h"

#include "data/output_target.h"
#include "platform/ui/open_for_user.h"

#include <QDir>

namespace listings {

QString outputFilePath(const OutputFile& file, const data::Program& program) {
    const QString folder =
        file.folder == OutputFolder::Program ? program.mypath : ui::outputFolder();
    return QDir(folder).absoluteFilePath(file.name);
}

void writeListingFile(OutputKind kind, const ListingData& listing, const QString& path,
                      ui::Dialogs& dialogs) {
    const OutputFile& file = *listingOutput(kind).file;
    dialogs.showStatus(file.status);
    try {
        file.write(listing, path);
    } catch (...) {
        dialogs.clearStatus();
        throw;
    }
    dialogs.clearStatus();
}

void sendListingFile(OutputKind kind, const ListingData& listing, const data::Program& program,
                     ui::Dialogs& dialogs, ui::FileOpener* opener) {
    const QString path = outputFilePath(*listingOutput(kind).file, program);
    data::checkOutputTarget(path, program);
    writeListingFile(kind, listing, path, dialogs);
    if (opener)
        ui::openForUser(path, *opener, dialogs);
}

} // namespace listings
