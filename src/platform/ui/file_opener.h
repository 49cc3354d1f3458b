#pragma once

#include <QString>
#include <vector>

namespace ui {

// Hands a written file to the desktop's default application for it (a workbook to the
// spreadsheet program, a page to the browser) and leaves it under the user's control.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // False when no application took the file.
    virtual bool open(const QString& path) = 0;
};

// The opener of a test and of the command-line tools: remembers each file and opens nothing.
class RecordingOpener : public FileOpener {
public:
    bool open(const QString& path) override {
        opened_.push_back(path);
        return true;
    }
    const std::vector<QString>& opened() const { return opened_; }

private:
    std::vector<QString> opened_;
};

} // namespace ui
