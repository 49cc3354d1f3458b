#pragma once

#include <QString>

// Old Word documents (.doc) made into .docx by LibreOffice, where it is installed.
namespace core {

// LibreOffice's soffice on PATH; empty when LibreOffice is not installed.
QString findSoffice();

// Converts `source` into a .docx with `soffice` run headless (no shell, a profile of its own in
// a temporary folder so that the user's LibreOffice settings and a running LibreOffice are left
// alone) and writes it to `target` through a temporary name. The source is only read. Throws
// UserError with a Polish message when LibreOffice fails, gives no file or takes longer than
// `timeoutMs`.
void convertToDocx(const QString& soffice, const QString& source, const QString& target,
                   int timeoutMs = 120000);

} // namespace core
