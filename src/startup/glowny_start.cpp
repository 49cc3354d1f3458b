/*
 * Loads the stored folder and page into the program's shared values and picks the first window
 * from them. decideStart only judges a path, while glownyStart fills `program` and shows the
 * message; opening the form is left to the caller.
 */
#include "startup/glowny_start.h"

#include "data/agency_tables.h"
#include "platform/table/file_lookup.h"
#include "startup/sciezka.h"

#include <QFileInfo>

namespace startup {

namespace {

ui::Message selfClosing(const QString& text) {
    return {text, kKomunikatTitle, ui::Icon::Exclamation, ui::Buttons::Ok, kSelfClosingMs};
}

} // namespace

StartDecision decideStart(const QString& xdane) {
    if (xdane.isEmpty())
        return {StartStep::DataFolderForm, std::nullopt}; // first run: no message
    // Tested before the table, so a missing folder gets its own message instead of the one about
    // missing files.
    if (!QFileInfo(table::normalizeFolder(xdane)).isDir())
        return {StartStep::DataFolderForm, selfClosing(kNiepoprawnaSciezka)};
    if (!data::hasAgencyTable(xdane, data::kKl))
        return {StartStep::DataFolderForm, selfClosing(kBrakPlikowKalmor)};
    return {StartStep::ListingWindow, std::nullopt};
}

StartDecision glownyStart(data::Program& program, ui::Dialogs& dialogs) {
    // Both values are set even when the folder is then rejected.
    program.xdane = readXdane(program.mypath);
    program.stronaKodowa = readStoredCodePage(program.mypath);
    StartDecision decision = decideStart(program.xdane);
    if (decision.message)
        dialogs.message(*decision.message);
    return decision;
}

} // namespace startup
