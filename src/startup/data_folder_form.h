#pragma once

#include "platform/table/code_page.h"
#include "platform/ui/dialogs.h"

#include <QString>
#include <optional>
#include <vector>

// The data-folder forms `sciezka` (start-up) and `sciezka2` (configuration): what their
// folder button and their closing check do, without the window.
namespace startup {

enum class DataFolderForm { Sciezka, Sciezka2 };

enum class ClosingOutcome {
    Stay,       // the form stays open, the focus goes back to the path box
    Accepted,   // the folder was stored; the form closes
    EndProgram, // the program ends through `wyj`
    Closed,     // `sciezka2` closes without storing anything
};

struct ClosingResult {
    ClosingOutcome outcome = ClosingOutcome::Stay;
    QString xdane; // the data folder in force afterwards (Accepted, Closed)
    std::optional<table::CodePage> stronaKodowa; // its code-page setting (Accepted, Closed)
};

inline const QString kUwagaTitle = QStringLiteral("Uwaga");
inline const QString kFormCaption = QStringLiteral(" Scieżka do baz danych");
inline const QString kFolderPrompt = QStringLiteral("Ścieżka do Baz danych KALMOR");
inline const QString kSciezkaMusiBycPodana = QStringLiteral("Ścieżka musi być podana!!\t");
inline const QString kBrakPodanejSciezki = QStringLiteral("Brak podanej ścieżki\t");
inline const QString kBrakBazKalmor =
    QStringLiteral("Brak baz danych programu KALMOR w podanej ścieżce\t");

// `lc119` when a form opens: the stored path, trimmed.
QString openingPath(const QString& mypath);
// The code page the form's list shows when it opens: the stored one.
std::optional<table::CodePage> openingCodePage(const QString& mypath);

// The folder button: the picker opens at the box's folder; the chosen folder (ending with a
// separator) is the box's new text, and a cancel puts the stored path back.
QString pickDataFolder(const QString& mypath, const QString& box, ui::Dialogs& dialogs);

// The check run by OK and by the close box. The box's text is stored as it stands when the
// folder (the text trimmed) holds both `kl.dbf` and `pol.dbf`; the stored code page stays.
ClosingResult closingCheck(DataFolderForm form, const QString& mypath, const QString& box,
                           ui::Dialogs& dialogs);
// The same, storing the code page chosen with the folder (none: each table by its mark).
ClosingResult closingCheck(DataFolderForm form, const QString& mypath, const QString& box,
                           const std::optional<table::CodePage>& page, ui::Dialogs& dialogs);

// The pages the form's list offers, in its order after its first entry, "by the marks".
inline const QString kByMarks = QStringLiteral("według znaczników tabel");
std::vector<table::CodePage> offeredCodePages();

// The question asked once after start-up when the tables of the data folder are read in more
// than one page by their marks and no page is set for it: Yes opens the data-folder form.
std::optional<ui::Message> mixedPagesQuestion(const QString& xdane,
                                              const std::optional<table::CodePage>& setting);

} // namespace startup
