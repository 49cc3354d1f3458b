#pragma once

// Reads a written PDF back through poppler's pdftotext, independent of our own writer: the
// text of each page in its layout, one string a page.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <optional>

namespace testing_pdf_text {

// Where pdftotext is, empty when it is not installed.
inline QString pdftotext() {
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

// The pages' texts, or nothing when the file cannot be read.
inline std::optional<QStringList> pageTexts(const QString& path) {
    QProcess p;
    p.start(pdftotext(), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast(); // the form feed after the last page
    return pages;
}

// The words of a page's line joined by single blanks, the lines in order.
inline QStringList lines(const QString& page) {
    QStringList out;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString words = line.simplified();
        if (!words.isEmpty())
            out.append(words);
    }
    return out;
}

} // namespace testing_pdf_text
