/*
 * Answers the questions of the data-folder forms without any window: which path and page to show
 * first, what the folder picker puts in the box, and what closing leads to. Both closingCheck
 * overloads end in one check, which tests the box's text in steps, writes the `sciezka` table only
 * when every test passes, and reads the stored values back for the result. No state is kept here;
 * what lasts lies in the table under mypath.
 */
#include "startup/data_folder_form.h"

#include "data/agency_tables.h"
#include "data/code_pages.h"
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

std::optional<table::CodePage> openingCodePage(const QString& mypath) {
    return readStoredCodePage(mypath);
}

QString pickDataFolder(const QString& mypath, const QString& box, ui::Dialogs& dialogs) {
    auto chosen = dialogs.chooseFolder({kFolderPrompt, QString(), box.trimmed()});
    if (!chosen)
        return openingPath(mypath);
    QString folder = *chosen;
    // Either slash counts as an ending, so "/" stays "/" while "/dane" becomes "/dane/".
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QDir::separator();
    return folder;
}

namespace {

// `page` null: the stored page stays as it is.
ClosingResult check(DataFolderForm form, const QString& mypath, const QString& box,
                    const std::optional<table::CodePage>* page, ui::Dialogs& dialogs) {
    // The tests use the trimmed text, but the box is stored untrimmed; readXdane trims it on
    // reading.
    const QString folder = box.trimmed();
    if (folder.isEmpty()) {
        ui::Answer a = dialogs.message(uwaga(kSciezkaMusiBycPodana, ui::Buttons::RetryCancel));
        if (a == ui::Answer::Cancel)
            return {ClosingOutcome::EndProgram, {}, {}};
        return {ClosingOutcome::Stay, {}, {}};
    }
    // A path that names a file fails here just as a missing one does.
    if (!QFileInfo(table::normalizeFolder(folder)).isDir()) {
        dialogs.message(uwaga(kBrakPodanejSciezki, ui::Buttons::Ok, 3000));
        return {ClosingOutcome::Stay, {}, {}};
    }
    if (data::hasAgencyTable(folder, data::kKl) && data::hasAgencyTable(folder, data::kPol)) {
        // A null pointer leaves the stored page alone, while a pointer to an empty optional stores
        // "none" over it.
        if (page)
            writeStoredDataFolder(mypath, box, *page);
        else
            writeStoredDataFolder(mypath, box);
        return {ClosingOutcome::Accepted, readXdane(mypath), readStoredCodePage(mypath)};
    }
    ui::Answer a = dialogs.message(uwaga(kBrakBazKalmor, ui::Buttons::RetryCancel));
    if (a != ui::Answer::Cancel)
        return {ClosingOutcome::Stay, {}, {}};
    // Nothing was written on this path, so a cancelled `sciezka2` hands back the folder and page
    // still stored.
    if (form == DataFolderForm::Sciezka)
        return {ClosingOutcome::EndProgram, {}, {}};
    return {ClosingOutcome::Closed, readXdane(mypath), readStoredCodePage(mypath)};
}

} // namespace

ClosingResult closingCheck(DataFolderForm form, const QString& mypath, const QString& box,
                           ui::Dialogs& dialogs) {
    return check(form, mypath, box, nullptr, dialogs);
}

ClosingResult closingCheck(DataFolderForm form, const QString& mypath, const QString& box,
                           const std::optional<table::CodePage>& page, ui::Dialogs& dialogs) {
    // The address is non-null even when no page is chosen, which is how "by the marks" reaches the
    // table as a choice.
    return check(form, mypath, box, &page, dialogs);
}

std::vector<table::CodePage> offeredCodePages() {
    std::vector<table::CodePage> pages;
    for (int number : table::CodePage::settingNumbers()) {
        // A number that fromSetting does not turn into a page is left out of the list.
        if (auto page = table::CodePage::fromSetting(QString::number(number)))
            pages.push_back(*page);
    }
    return pages;
}

std::optional<ui::Message> mixedPagesQuestion(const QString& xdane,
                                              const std::optional<table::CodePage>& setting) {
    const auto mixed = data::mixedPages(xdane, setting);
    if (!mixed)
        return std::nullopt;
    return ui::Message{mixed->text + QStringLiteral("\rCzy wybrać teraz jedną stronę kodową dla "
                                                    "wszystkich tabel folderu danych?\t"),
                       kUwagaTitle, ui::Icon::Question, ui::Buttons::YesNo};
}

} // namespace startup
