#pragma once

#include "platform/ui/file_opener.h"

namespace ui {

// Opens a file in the desktop's application for its type.
class DesktopOpener : public FileOpener {
public:
    bool open(const QString& path) override;
};

} // namespace ui
