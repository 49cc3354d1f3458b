#pragma once

#include "platform/ui/dialogs.h"

#include <QString>

namespace data {

// The published PESEL check over the first ten positions (weights 1 3 7 9 1 3 7 9 1 3); a
// position that holds no digit counts as 0.
int peselCheckDigit(QStringView pesel);
// True when the eleventh digit (0 when missing) is the check digit of the text without its
// surrounding blanks.
bool peselCheckPasses(QStringView pesel);

// What the client panels remember of the last PESEL check (`ff66`): the user's answer to
// the question about a wrong number.
enum class PeselAnswer {
    None = 0,    // passed, or no check made
    Keep = 6,    // keep the wrong number as entered
    Correct = 7, // go back and correct it
};

// The question asked about a wrong number.
ui::Message wrongPeselQuestion();

// The check run when the PESEL box is left. A company's number, and a blank box, are not
// checked; a wrong number of a person is asked about and the answer returned.
PeselAnswer checkPeselOnLeave(QStringView pesel, bool person, ui::Dialogs& dialogs);

} // namespace data
