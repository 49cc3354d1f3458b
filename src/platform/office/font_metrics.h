#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

// The widths of text in a font a document names, read from the font's own TrueType file (or
// the file of its metric-compatible twin, Carlito for Calibri, Liberation for Arial and Times
// New Roman), so that columns are sized as a word processor or spreadsheet will draw them.
namespace office {

// The font the documents and workbooks name.
inline const QString kDocumentFont = QStringLiteral("Calibri");

// The system's font folders, searched with their subfolders.
QStringList systemFontFolders();

class FontMetrics {
public:
    // The regular and bold faces of `family`, or of its twin, found in `folders`. Without a
    // file of either, widths are estimated on the wide side (measured() says which).
    static FontMetrics forFamily(const QString& family,
                                 const QStringList& folders = systemFontFolders());
    // From the bytes of TrueType files; bytes that are no font give estimated widths.
    static FontMetrics fromFonts(const QByteArray& regular, const QByteArray& bold);

    bool measured() const { return regular_ != nullptr; }
    // The files the widths come from; empty when estimated.
    const QString& regularFile() const { return regularFile_; }
    const QString& boldFile() const { return boldFile_; }

    // The advance width of the text on one line at `points`, in points.
    double width(QStringView text, double points, bool bold = false) const;
    // The widest piece of the text that a line is never broken inside: the text between
    // blanks (a no-break space joins), hyphens included, so a date or "PL00024757-2" is one.
    double widestUnbroken(QStringView text, double points, bool bold = false) const;
    // The advance width of the digit 0, in points (a spreadsheet's unit of column width).
    double digitWidth(double points, bool bold = false) const;

    struct Face;

private:
    // Without a count of its own: widths are measured on many threads at once.
    const Face* faceFor(bool bold) const;

    std::shared_ptr<const Face> regular_;
    std::shared_ptr<const Face> bold_;
    QString regularFile_;
    QString boldFile_;
};

} // namespace office
