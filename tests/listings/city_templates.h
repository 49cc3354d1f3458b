#pragma once

// Templates saved into a fixture agency's program folder, as a user saves them in the window.
#include "agency_fixture.h"
#include "listings/listing_state.h"
#include "listings/szablon.h"
#include "platform/ui/scripted_dialogs.h"

namespace fixture {

// Saves, for each city in order, a template of the clients' name, city and premium for the
// clients of that city, under the name given with it. False when one could not be saved.
inline bool saveCityTemplates(const Agency& a,
                              const std::vector<std::pair<QString, QString>>& nameAndCity) {
    listings::ListingState s(listings::DaneEx::load(a.program.mypath, nullptr));
    s.choose(L({"Nazwisko klienta", "Miasto", "Przypis"}));
    listings::Szablon sz(a.program.mypath);
    ui::ScriptedDialogs d;
    for (const auto& [name, city] : nameAndCity) {
        s.clearCriteria();
        s.addCriterion(QStringLiteral("Miasto"), QStringLiteral("="), Value::text(city));
        d.answerPromptNext(name);
        if (!s.saveAsNew(sz, d))
            return false;
    }
    return true;
}

} // namespace fixture
