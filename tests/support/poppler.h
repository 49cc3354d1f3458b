#pragma once

// Reads a written PDF back through poppler's tools (Debian's poppler-utils), independent of
// the writer: the text a reader finds in it, its first page's size and a page as a picture.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testing_poppler {

// Standard output of a poppler tool, or an empty text (and a failure) when it did not run.
inline QByteArray run(const char* tool, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty()) {
        ADD_FAILURE() << tool << " is missing (Debian package poppler-utils)";
        return {};
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << tool << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

// The text of the whole document in reading order.
inline QString text(const QString& pdf) {
    return QString::fromUtf8(run("pdftotext", {pdf, QStringLiteral("-")}));
}

inline int pages(const QString& pdf) {
    const QString info = QString::fromUtf8(run("pdfinfo", {pdf}));
    const auto m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The first page's size in points (1/72 inch), as it is shown: width first.
inline QSizeF pageSize(const QString& pdf) {
    const QString info = QString::fromUtf8(run("pdfinfo", {pdf}));
    const auto m =
        QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Page `page` (1 = first) as a picture at `dpi` dots an inch.
inline QImage page(const QString& pdf, int page, int dpi) {
    QTemporaryDir dir;
    const QString stem = QDir(dir.path()).filePath(QStringLiteral("page"));
    run("pdftoppm", {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                     QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that is not white paper.
inline QRect inked(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 250)
                r = r.united(QRect(x, y, 1, 1));
    }
    return r;
}

} // namespace testing_poppler
