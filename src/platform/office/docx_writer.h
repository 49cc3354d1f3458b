#pragma once

#include "platform/core/job.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <deque>
#include <variant>
#include <vector>

// A Word document (WordprocessingML, .docx) built in memory and written by save() as a zip
// package through libzip, its main part streamed (DocumentXml).
namespace office {

inline const QString kTableWriteStage = QStringLiteral("Zapis wierszy tabeli");

// The size of the document's text, in points (its font is kDocumentFont).
constexpr double kDocumentPoints = 11;

enum class Alignment { Left, Center, Right };

struct TextRun {
    QString text; // tabs and line feeds become Word tabs and line breaks
    bool bold = false;
};

// A Word MERGEFIELD showing «name» until merged. The simple form is one w:fldSimple element;
// the complex form is the begin/instruction/separate/result/end run sequence that Word itself
// writes. Both are real fields that Word and LibreOffice merge.
struct MergeField {
    enum class Form { Simple, Complex };
    QString name;
    Form form = Form::Complex;
};

// An inline picture from PNG bytes, drawn at 96 dots per inch and shrunk, proportions kept,
// to `maxWidthCm` and `maxHeightCm` (0: no limit).
struct InlinePicture {
    QByteArray png;
    double maxWidthCm = 16.0;
    double maxHeightCm = 0;
};

using Inline = std::variant<TextRun, MergeField, InlinePicture>;

struct Paragraph {
    std::vector<Inline> parts;
    Alignment alignment = Alignment::Left;

    Paragraph& text(const QString& text, bool bold = false) {
        parts.emplace_back(TextRun{text, bold});
        return *this;
    }
    Paragraph& field(const QString& name, MergeField::Form form = MergeField::Form::Complex) {
        parts.emplace_back(MergeField{name, form});
        return *this;
    }
    Paragraph& picture(const QByteArray& png, double maxWidthCm = 16.0, double maxHeightCm = 0) {
        parts.emplace_back(InlinePicture{png, maxWidthCm, maxHeightCm});
        return *this;
    }
};

// A table with single borders whose rows are never split across pages; its first row may be
// a heading row, repeated on every page.
struct Table {
    std::vector<std::vector<QString>> rows;
    bool headingRow = true;
    // Word's shading pattern of the heading cells ("pct10": 10 per cent, Word's texture 100);
    // empty for none.
    QString headingShading;
    bool headingBold = false;
    std::vector<Alignment> columnAlignments; // per column of the rows after the heading
    // Widths in twentieths of a point; empty leaves the layout to the word processor.
    std::vector<int> columnWidths;
    // The size of the table's text in points; 0 keeps the document's.
    double fontPoints = 0;
    // Kept on one page where it fits one: each row is kept with the next.
    bool keepTogether = false;
};

struct PageBreak {};

class DocxDocument {
public:
    // The new paragraph; the reference stays valid while the document lives.
    Paragraph& addParagraph(Alignment alignment = Alignment::Left);
    Paragraph& addParagraph(const QString& text, Alignment alignment = Alignment::Left,
                            bool bold = false);
    void addTable(Table table);
    void addPageBreak();
    void setLandscape(bool landscape) { landscape_ = landscape; }
    // The width and height between the margins of an A4 page, in twentieths of a point.
    static int textWidth(bool landscape);
    static int textHeight(bool landscape);

    // The main part, word/document.xml.
    QByteArray documentXml() const;
    // Writes the document to a temporary name beside `path` and renames it over `path`, the
    // document going into the package as it is written. Throws UserError naming the file when
    // it cannot be written. Packing is a stage of `progress` (kPackageStage), in which the
    // rows of its tables are counted (kTableWriteStage); when it is asked to stop, `path` is
    // left as it was (core::JobCancelled).
    void save(const QString& path, const core::Progress& progress = {}) const;

    using Block = std::variant<Paragraph, Table, PageBreak>;
    const std::deque<Block>& blocks() const { return blocks_; }

private:
    std::deque<Block> blocks_;
    bool landscape_ = false;
};

// Width and height of PNG bytes from the image header; an empty size when they are no PNG.
QSize pngSize(const QByteArray& png);

} // namespace office
