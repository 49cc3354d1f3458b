#pragma once

#include "data/program.h"
#include "platform/ui/dialogs.h"

// The start-up of `ridarud` up to its listing window.
namespace startup {

// Reads `xdane` from `sciezka`, shows the start-up box of an unusable folder and sends the
// user to the data-folder form `sciezka` when needed. True when the listing window is to
// open (program.xdane then holds a folder that passed the checks); false when the user gave up
// in the form and the program ends through `wyj`.
bool glowny(data::Program& program, ui::Dialogs& dialogs);

} // namespace startup
