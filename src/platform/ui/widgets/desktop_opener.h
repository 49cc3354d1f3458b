#pragma once

#include "platform/ui/desktop_programs.h"
#include "platform/ui/file_opener.h"

#include <QUrl>
#include <functional>
#include <optional>

namespace ui {

// Opens a file in the desktop's application for its type. False, without starting anything,
// when the desktop has none: on Linux the desktop's opener (xdg-open) says it started even when
// nothing takes the file, so the registered applications are looked up first.
class DesktopOpener : public FileOpener {
public:
    // What hands the file to the desktop; QDesktopServices::openUrl but in tests.
    using Hand = std::function<bool(const QUrl&)>;

    DesktopOpener();
    DesktopOpener(Hand hand, DesktopFolders folders);

    bool open(const QString& path) override;

private:
    Hand hand_;
    std::optional<DesktopFolders> folders_; // empty: as the environment names them at each open
};

} // namespace ui
