/*
 * Opens a local path as a file URL through Qt's desktop services.
 */
#include "platform/ui/widgets/desktop_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

bool DesktopOpener::open(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace ui
