#pragma once

#include "platform/core/job.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <utility>

namespace office {

inline const QString kPackageStage = QStringLiteral("Pakowanie pliku dokumentu");

// The parts of a zip package (docx), packed by libzip in memory and written in one go to a
// temporary name beside the target, renamed over it.
class ZipPackage {
public:
    void add(const QString& name, QByteArray bytes) { parts_.emplace_back(name, std::move(bytes)); }
    // Throws UserError naming the file when it cannot be written. Packing is a stage of
    // `progress` (kPackageStage); when it is asked to stop, packing ends there and nothing is
    // written (core::JobCancelled).
    void save(const QString& path, const core::Progress& progress = {}) const;

private:
    std::deque<std::pair<QString, QByteArray>> parts_;
};

} // namespace office
