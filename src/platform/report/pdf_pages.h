#pragma once

#include <QByteArray>
#include <QPointF>
#include <vector>

class QIODevice;

namespace report {

class PdfDeflater;
class PdfFont;

// The content of one page: glyph runs and filled rules in device pixels, y running down from
// the printable area's corner as a painter has them. Written as a deflated stream; the page's
// resources name the fonts /F1, /F2, ... and the graphics state /GSa.
class PdfPageContent {
public:
    // `place` is the matrix from device pixels to the page's points, as the operands of cm.
    // The content is written into `room`, whose memory is kept (the room an earlier page gave
    // back), so that pages written one after another do not each ask for memory anew.
    explicit PdfPageContent(const QByteArray& place, QByteArray room = {});
    // One line of glyphs of one font, at x[i] (in 64ths of a pixel) + shift along baseline y,
    // relative to `origin`.
    void text(int font, const PdfFont& metrics, double size, QPointF origin, const quint16* glyphs,
              const qint32* x, double shift, double y, int count);
    void hairline(double x0, double x1, double y);
    QByteArray stream(PdfDeflater& deflater);
    // The room written into, emptied, for the next page.
    QByteArray takeRoom();
    // The glyphs drawn in font `font`, by glyph number.
    const std::vector<bool>& used(int font) { return used_[static_cast<size_t>(font)]; }

private:
    void endText();

    QByteArray bytes_;
    std::vector<std::vector<bool>> used_ = std::vector<std::vector<bool>>(8);
    int font_ = -1;
    bool inText_ = false;
};

// A PDF file written object by object, its cross-reference table at the end.
class PdfFileWriter {
public:
    explicit PdfFileWriter(QIODevice& out);
    void object(int number, const QByteArray& body);
    // The cross-reference table and the trailer; false when anything failed to be written.
    bool finish(int catalog, int info);

private:
    void put(const QByteArray& bytes);

    QIODevice& out_;
    qint64 at_ = 0;
    std::vector<qint64> offsets_; // by object number, 0 for none
    bool ok_ = true;
};

} // namespace report
