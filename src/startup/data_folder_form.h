#pragma once

#include "platform/ui/dialogs.h"

#include <QString>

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

// The folder button: the picker opens at the box's folder; the chosen folder (ending with a
// separator) is the box's new text, and a cancel puts the stored path back.
QString pickDataFolder(const QString& mypath, const QString& box, ui::Dialogs& dialogs);

// The check run by OK and by the close box. The box's text is stored as it stands when the
// folder (the text trimmed) holds both `kl.dbf` and `pol.dbf`.
ClosingResult closingCheck(DataFolderForm form, const QString& mypath, const QString& box,
                           ui::Dialogs& dialogs);

} // namespace startup
