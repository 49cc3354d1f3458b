/*
 * Turns a path into a local file URL and gives it to the hand; on Unix other than macOS, a path
 * that no registered desktop program takes is refused beforehand.
 */
#include "platform/ui/widgets/desktop_opener.h"

#include <QDesktopServices>

namespace ui {

DesktopOpener::DesktopOpener()
    : hand_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

DesktopOpener::DesktopOpener(Hand hand, DesktopFolders folders)
    : hand_(std::move(hand)), folders_(std::move(folders)) {}

bool DesktopOpener::open(const QString& path) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!hasDesktopProgramFor(path, folders_ ? *folders_ : DesktopFolders::fromEnvironment()))
        return false;
#endif
    return hand_(QUrl::fromLocalFile(path));
}

} // namespace ui
