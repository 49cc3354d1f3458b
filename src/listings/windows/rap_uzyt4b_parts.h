#pragma once

// What the files of the listing window share.

#include "platform/ui/dialogs.h"

#include <QColor>
#include <QIcon>
#include <QString>

namespace listings::listing_window {

// The columns of the criteria grid.
enum GridColumn { kBullet, kOpis, kZnak, kWartosc, kLogicz, kGridColumns };

// The round bullet of a criterion (green) and of a sort entry (orange).
QIcon bullet(const QColor& color);

// A box of the window: exclamation icon, OK, caption "UWAGA".
ui::Message uwaga(const QString& text);

} // namespace listings::listing_window
