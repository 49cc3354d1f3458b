/*
 * Decides what the data-folder forms do with the path in their box, using the dialogs and the
 * stored setting but no widgets. closingCheck tests for an empty path, then a missing folder, then
 * missing tables, and stops at the first failure; the path is stored when all three tests pass.
 */
#include "startup/data_folder_form.h"

#include "data/agency_tables.h"
#include "platform/table/file_lookup.h"
#include "startup/sciezka.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

namespace {

ui::Message uwaga(const QString& text, ui::Buttons buttons, int timeoutMs = 0) {
    return {text, kUwagaTitle, ui::Icon::Exclamation, buttons, timeoutMs};
}

} // namespace

QString openingPath(const QString& mypath) {
    return readXdane(mypath);
}

QString pickDataFolder(const QString& mypath, const QString& box, ui::Dialogs& dialogs) {
    auto chosen = dialogs.chooseFolder({kFolderPrompt, QString(), box.trimmed()});
    if (!chosen)
        return openingPath(mypath);
    QString folder = *chosen;
    // Either slash counts as an ending, so a drive root such as "D:/" is not given a second one.
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QDir::separator();
    return folder;
}

ClosingResult closingCheck(DataFolderForm form, const QString& mypath, const QString& box,
                           ui::Dialogs& dialogs) {
    const QString folder = box.trimmed();
    if (folder.isEmpty()) {
        // Cancel on an empty path ends the program for both forms, unlike the check for the tables
        // below, where the form kind matters.
        ui::Answer a = dialogs.message(uwaga(kSciezkaMusiBycPodana, ui::Buttons::RetryCancel));
        if (a == ui::Answer::Cancel)
            return {ClosingOutcome::EndProgram, {}};
        return {ClosingOutcome::Stay, {}};
    }
    if (!QFileInfo(table::normalizeFolder(folder)).isDir()) {
        // The box closes by itself after 3 seconds, and its answer is ignored because the form
        // stays open either way.
        dialogs.message(uwaga(kBrakPodanejSciezki, ui::Buttons::Ok, 3000));
        return {ClosingOutcome::Stay, {}};
    }
    if (data::hasAgencyTable(folder, data::kKl) && data::hasAgencyTable(folder, data::kPol)) {
        writeStoredDataFolder(mypath, box);
        // The path is read back from the table, so the result is the trimmed form of what was
        // stored, not the raw box text.
        return {ClosingOutcome::Accepted, readXdane(mypath)};
    }
    ui::Answer a = dialogs.message(uwaga(kBrakBazKalmor, ui::Buttons::RetryCancel));
    if (a != ui::Answer::Cancel)
        return {ClosingOutcome::Stay, {}};
    if (form == DataFolderForm::Sciezka)
        return {ClosingOutcome::EndProgram, {}};
    return {ClosingOutcome::Closed, readXdane(mypath)};
}

} // namespace startup
