#include "platform/report/pdf_pages.h"

#include "platform/report/pdf_deflate.h"
#include "platform/report/pdf_font.h"

#include <QIODevice>
#include <charconv>
#include <cmath>

namespace report {

namespace {

// A number with at most three decimals, no trailing zeros.
void putNumber(QByteArray& out, double v) {
    char buf[32];
    if (std::abs(v) < 0.0005)
        v = 0;
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    char* end = r.ptr;
    while (end > buf && end[-1] == '0')
        --end;
    if (end > buf && end[-1] == '.')
        --end;
    out.append(buf, end - buf);
}

void putHex4(QByteArray& out, quint32 v) {
    static const char digits[] = "0123456789ABCDEF";
    const char four[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15],
                          digits[v & 15]};
    out.append(four, 4);
}

// Thousandths of the type size a glyph may stray from its place: a hundredth of a point in
// the report's type.
constexpr double kMaxDrift = 1.0;

} // namespace

PdfPageContent::PdfPageContent(const QByteArray& place, QByteArray room) : bytes_(std::move(room)) {
    bytes_.resize(0);
    bytes_.reserve(1 << 16);
    bytes_ += "q " + place + " cm /GSa gs 0 g\n";
}

void PdfPageContent::endText() {
    if (inText_)
        bytes_ += "ET\n";
    inText_ = false;
    font_ = -1;
}

void PdfPageContent::text(int font, const PdfFont& metrics, double size, QPointF origin,
                          const quint16* glyphs, const qint32* x, double shift, double y,
                          int count) {
    if (count <= 0)
        return;
    std::vector<bool>& used = used_[static_cast<size_t>(font)];
    if (used.empty())
        used.resize(metrics.glyphCount());
    for (int i = 0; i < count; ++i) {
        if (glyphs[i] < used.size())
            used[glyphs[i]] = true;
    }
    if (!inText_) {
        bytes_ += "BT\n";
        inText_ = true;
    }
    if (font != font_) {
        bytes_ += "/F";
        bytes_ += QByteArray::number(font);
        bytes_ += ' ';
        putNumber(bytes_, size);
        bytes_ += " Tf\n";
        font_ = font;
    }
    // The text matrix flips y back up, so that glyphs stand upright in the flipped page.
    bytes_ += "1 0 0 -1 ";
    putNumber(bytes_, origin.x() + (x[0] / 64.0 + shift));
    bytes_ += ' ';
    putNumber(bytes_, origin.y() + y);
    bytes_ += " Tm [<";
    // Where the font's advances put each glyph against where the layout put it (kerning,
    // advances rounded by the layout), in thousandths of the type size: corrected once the
    // drift is noticeable, so that most runs need no numbers between their glyphs.
    double drift = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            const double natural = metrics.advance(glyphs[i - 1]) * size / 1000.0;
            const double actual = (x[i] / 64.0 + shift) - (x[i - 1] / 64.0 + shift);
            drift += (natural - actual) * 1000.0 / size;
            if (std::abs(drift) >= kMaxDrift) {
                bytes_ += '>';
                putNumber(bytes_, drift);
                bytes_ += '<';
                drift = 0;
            }
        }
        putHex4(bytes_, glyphs[i]);
    }
    bytes_ += ">] TJ\n";
}

void PdfPageContent::hairline(double x0, double x1, double y) {
    // The outline a painter fills for a horizontal line of its default pen, a tenth of a pixel
    // thick with square ends; as a polygon rather than a rectangle, so that viewers draw it as
    // thin as a painted one.
    constexpr double h = 0.05;
    endText();
    const double points[][2] = {{x0, y - h},     {x1, y - h},     {x1 + h, y - h},
                                {x1 + h, y + h}, {x1, y + h},     {x0, y + h},
                                {x0 - h, y + h}, {x0 - h, y - h}, {x0, y - h}};
    bool first = true;
    for (const auto& p : points) {
        putNumber(bytes_, p[0]);
        bytes_ += ' ';
        putNumber(bytes_, p[1]);
        bytes_ += first ? " m\n" : " l\n";
        first = false;
    }
    bytes_ += "h f\n";
}

QByteArray PdfPageContent::stream(PdfDeflater& deflater) {
    endText();
    bytes_ += "Q\n";
    return pdfStream({}, bytes_, deflater);
}

QByteArray PdfPageContent::takeRoom() {
    bytes_.resize(0);
    return std::move(bytes_);
}

PdfFileWriter::PdfFileWriter(QIODevice& out) : out_(out) {
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfFileWriter::put(const QByteArray& bytes) {
    if (ok_ && out_.write(bytes) != bytes.size())
        ok_ = false;
    at_ += bytes.size();
}

void PdfFileWriter::object(int number, const QByteArray& body) {
    if (static_cast<size_t>(number) >= offsets_.size())
        offsets_.resize(static_cast<size_t>(number) + 1, 0);
    offsets_[static_cast<size_t>(number)] = at_;
    put(QByteArray::number(number) + " 0 obj\n");
    put(body);
    put("\nendobj\n");
}

bool PdfFileWriter::finish(int catalog, int info) {
    const qint64 xref = at_;
    QByteArray table = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n";
    table += "0000000000 65535 f \n";
    for (size_t i = 1; i < offsets_.size(); ++i)
        table += QByteArray::number(offsets_[i]).rightJustified(10, '0') +
                 (offsets_[i] ? " 00000 n \n" : " 65535 f \n");
    table += "trailer\n<</Size " + QByteArray::number(offsets_.size()) + " /Root " +
             QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) +
             " 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    put(table);
    return ok_;
}

} // namespace report
