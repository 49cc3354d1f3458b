#include "listings/listing_files.h"

#include "data/output_target.h"
#include "listings/word_table.h"
#include "platform/ui/open_for_user.h"

#include <QDir>

namespace listings {

QString listingFilePath(ListingFile kind, const data::Program& program) {
    switch (kind) {
    case ListingFile::PlainSheet:
        return QDir(program.mypath).absoluteFilePath(kPlainSheetFile);
    case ListingFile::FormattedSheet:
        return QDir(ui::outputFolder()).absoluteFilePath(kFormattedSheetFile);
    case ListingFile::WordTable:
        break;
    }
    return QDir(ui::outputFolder()).absoluteFilePath(kWordTableFile);
}

ListingData listingOf(const ListingState& state) {
    return {*state.result, listingColumns(state.szkielet), state.rtyt};
}

void writeListingFile(ListingFile kind, const ListingData& listing, const QString& path,
                      ui::Dialogs& dialogs) {
    dialogs.showStatus(kind == ListingFile::WordTable ? kWordStatus : kExcelStatus);
    try {
        switch (kind) {
        case ListingFile::FormattedSheet:
            formattedSheet(listing.result, listing.columns, listing.rtyt).save(path);
            break;
        case ListingFile::PlainSheet:
            plainSheet(listing.result, listing.columns).save(path);
            break;
        case ListingFile::WordTable:
            wordTable(listing.result, listing.columns, listing.rtyt).save(path);
            break;
        }
    } catch (...) {
        dialogs.clearStatus();
        throw;
    }
    dialogs.clearStatus();
}

void sendListing(ListingFile kind, const ListingData& listing, const data::Program& program,
                 ui::Dialogs& dialogs, ui::FileOpener& opener) {
    const QString path = listingFilePath(kind, program);
    data::checkOutputTarget(path, program);
    writeListingFile(kind, listing, path, dialogs);
    ui::openForUser(path, opener, dialogs);
}

} // namespace listings
