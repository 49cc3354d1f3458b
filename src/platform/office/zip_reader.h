#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace office {

using ZipParts = std::vector<std::pair<QString, QByteArray>>;

// Every file of a zip package (a docx) in its stored order. Throws UserError naming the file
// when it cannot be read or is no zip package.
ZipParts readZip(const QString& path);

} // namespace office
