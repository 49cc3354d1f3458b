#pragma once

// Opens a written document the way a Linux office does: LibreOffice converts it to PDF
// headless, and poppler reads the pages back. Tests that use it skip, saying so, where
// LibreOffice is not installed: it is no dependency of the build.
#include "support/poppler.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <optional>

namespace testing_pdf {

struct Pdf {
    int pages = 0;
    QString text; // pdftotext's, pages apart by form feeds, no-break spaces as blanks
};

// Why a document cannot be converted here, or nothing.
inline std::optional<QString> missingLibreOffice() {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        return QStringLiteral("soffice is not installed (LibreOffice): not converted to PDF");
    return std::nullopt;
}

// Converts `file` into `folder`, which also holds LibreOffice's profile for this conversion
// (so conversions may run side by side). On failure `error` says why.
inline std::optional<Pdf> convert(const QString& file, const QString& folder, QString* error) {
    const QString profile = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("profil")))
                                .toString(QUrl::FullyEncoded);
    QProcess soffice;
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                   QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                   QStringLiteral("--outdir"), folder, file});
    const bool ran = soffice.waitForFinished(300000) && soffice.exitCode() == 0;
    const QString pdf =
        QDir(folder).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    if (!ran || !QFileInfo::exists(pdf)) {
        *error = QStringLiteral("no PDF made of %1: %2")
                     .arg(file, QString::fromLocal8Bit(soffice.readAllStandardError()));
        return std::nullopt;
    }
    return Pdf{testing_poppler::pages(pdf), testing_poppler::text(pdf).replace(QChar(0xA0), u' ')};
}

} // namespace testing_pdf
