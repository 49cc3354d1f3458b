#pragma once

#include <QByteArray>
#include <QString>
#include <deque>
#include <utility>

namespace office {

// The parts of a zip package (docx), written in one go through libzip to a temporary name
// beside the target and renamed over it.
class ZipPackage {
public:
    void add(const QString& name, QByteArray bytes) { parts_.emplace_back(name, std::move(bytes)); }
    // Throws UserError naming the file when it cannot be written.
    void save(const QString& path) const;

private:
    std::deque<std::pair<QString, QByteArray>> parts_;
};

} // namespace office
