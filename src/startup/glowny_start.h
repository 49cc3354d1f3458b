#pragma once

#include "data/program.h"
#include "platform/ui/dialogs.h"

#include <QString>
#include <optional>

// The start-up decision of `ridarud`: is the stored data folder usable, or must the user be
// sent to the data-folder form first?
namespace startup {

enum class StartStep {
    DataFolderForm, // open the data-folder form `sciezka` (modal); `wyj` runs when it is abandoned
    ListingWindow,  // open the listing window `rap_uzyt4b`
};

struct StartDecision {
    StartStep next = StartStep::ListingWindow;
    std::optional<ui::Message> message; // shown before the form opens
};

inline const QString kKomunikatTitle = QStringLiteral("Komunikat");
inline const QString kNiepoprawnaSciezka = QStringLiteral("Niepoprawna ścieżka do danych");
inline const QString kBrakPlikowKalmor =
    QStringLiteral("Brak plików programu KALMOR w podanej ścieżce danych");
inline constexpr int kSelfClosingMs = 3000;

// What start-up does with a data folder (`xdane`, already trimmed). Only `kl.dbf` is looked
// for here; the data-folder form demands `pol.dbf` as well.
StartDecision decideStart(const QString& xdane);

// Reads `xdane` and its code-page setting from `sciezka` in the program folder into `program`,
// shows the decision's message through the dialogs and returns the decision.
StartDecision glownyStart(data::Program& program, ui::Dialogs& dialogs);

} // namespace startup
