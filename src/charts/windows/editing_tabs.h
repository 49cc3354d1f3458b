#pragma once

namespace charts {

class Moja;

// Fills the pages Style, Axis and Data of the window's page frame with their controls, all
// redrawing the chart through one queue (a child of the window named redrawQueue).
void placeEditingTabs(Moja& window);

} // namespace charts
