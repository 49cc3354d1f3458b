#pragma once

#include <QIcon>

namespace classes {

// The small pictures of the panels, drawn here so that no graphics folder is needed.
enum class PanelIcon { Copy, Paste, Cut, Undo, Redo, Plus, Minus, Cancel, Spinner };

QIcon panelIcon(PanelIcon icon);
// The picture as a pixmap of the given size (the loading notice turns the spinner).
QPixmap panelPixmap(PanelIcon icon, int size, qreal turnDegrees = 0);

} // namespace classes
