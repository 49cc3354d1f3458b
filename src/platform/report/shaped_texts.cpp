/*
 * Lays texts out on several threads and keeps only their glyphs, in compact arrays. The texts are
 * cut into pieces, each filled by one worker through a Shaper of its own, and a text remembers its
 * piece and its runs there. A text whose glyphs cannot be kept exactly is marked to be drawn by
 * its layout instead. Texts laid out on an open line can later be aligned by shift() without
 * another layout.
 */
#include "platform/report/shaped_texts.h"

#include "platform/report/cell_text.h"
#include "platform/table/in_stretches.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace report {

namespace {

constexpr int kTextsPerPiece = 1000;

// Characters that lay out the same whatever the line: written left to right, no controls,
// breaks, marks or invisible format characters, no blank at either end.
bool ordinary(const QString& text) {
    // A blank at either end may be treated differently by the layout than by the plain advance, so
    // such a text is not moved by arithmetic.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
            (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
            (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFE00 || ch.isMark())
            return false;
        switch (ch.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirON:
        case QChar::DirWS:
            break;
        default:
            return false;
        }
    }
    return true;
}

// A length as the layout keeps it: in 64ths of a pixel, the rest dropped.
double inLayoutUnits(double v) {
    return std::trunc(v * 64);
}

} // namespace

// Copies the numbers once, so that the shapers on other threads never ask the real device.
MeasureDevice::MeasureDevice(const QPaintDevice& like)
    : dpiX_(like.logicalDpiX()), dpiY_(like.logicalDpiY()), physicalX_(like.physicalDpiX()),
      physicalY_(like.physicalDpiY()), width_(like.width()), height_(like.height()) {}

int MeasureDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmDpiX:
        return dpiX_;
    case PdmDpiY:
        return dpiY_;
    case PdmPhysicalDpiX:
        return physicalX_;
    case PdmPhysicalDpiY:
        return physicalY_;
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    default:
        return QPaintDevice::metric(m);
    }
}

// A plain copy of a QFont shares its data with the original; building a new one and setting its
// properties does not. Only what is listed here is carried over, so an attribute the report comes
// to depend on has to be added. The size must be in points: pointSizeF() gives -1 for a font sized
// in pixels.
QFont unsharedFont(const QFont& font) {
    QFont f;
    f.setFamilies(font.families());
    if (!font.family().isEmpty() && font.families().isEmpty())
        f.setFamily(font.family());
    f.setPointSizeF(font.pointSizeF());
    f.setWeight(font.weight());
    f.setItalic(font.italic());
    f.setStyleHint(font.styleHint(), font.styleStrategy());
    return f;
}

// Shapes on the thread that made it, with fonts of its own: every layout of the thread shares
// the font and its resolved engine instead of resolving it again through the font database,
// which all threads lock.
class ShapedTexts::Shaper {
public:
    Shaper(const QFont& font, const QPaintDevice& like)
        : device_(like), font_(unsharedFont(font), &device_), own_(QRawFont::fromFont(font_)),
          metrics_(font_, &device_) {}

    Text shape(const Wanted& wanted, quint32 index, Piece& piece) {
        const QString& text = *wanted.text;
        const CellText cell(text, font_, &device_, wanted.width, wanted.right);
        const QTextLayout& layout = cell.layout();
        Text t;
        t.piece = index;
        t.firstRun = static_cast<quint32>(piece.runs.size());
        t.height = cell.height();
        const size_t glyphsBefore = piece.glyphs.size(), ysBefore = piece.ys.size();
        for (const QGlyphRun& run : cell.glyphRuns()) {
            // Another font, or what the kept form cannot hold (which a layout never gives):
            // the text is drawn by its layout.
            if (run.rawFont() != own_ || !keep(run, piece)) {
                t.byLayout = true;
                break;
            }
        }
        // keep() may have added part of a run before refusing it, and earlier runs of the text may
        // be in already: all of it is cut off, so that the piece holds whole texts only.
        if (t.byLayout) {
            piece.glyphs.resize(glyphsBefore);
            piece.x.resize(glyphsBefore);
            piece.ys.resize(ysBefore);
            piece.runs.resize(t.firstRun);
        }
        t.runs = static_cast<quint32>(piece.runs.size()) - t.firstRun;
        t.plain = !t.byLayout && layout.lineCount() == 1 && ordinary(text);
        // Only an open line has an advance worth keeping; for a text laid out in a column it is
        // not set here. A text that is not plain is measured as a whole by the metrics, since its
        // layout may have several lines.
        if (wanted.width >= kUnbounded)
            t.advance =
                t.plain ? layout.lineAt(0).horizontalAdvance() : metrics_.horizontalAdvance(text);
        return t;
    }

private:
    // Appends the run to the piece; false when a glyph or a place does not fit its form.
    static bool keep(const QGlyphRun& run, Piece& piece) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (glyphs.isEmpty())
            return true;
        Run r{static_cast<quint32>(piece.glyphs.size()), static_cast<quint32>(glyphs.size()), 0,
              -1};
        if (!toUnits(positions.front().y(), r.y))
            return false;
        bool flat = true;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            qint32 x = 0;
            if (glyphs[i] > 0xFFFF || !toUnits(positions[i].x(), x))
                return false;
            piece.glyphs.push_back(static_cast<quint16>(glyphs[i]));
            piece.x.push_back(x);
            flat = flat && positions[i].y() == positions.front().y();
        }
        // Most simply a run has one y, kept in the run with ys at -1. When the glyphs differ in
        // height, ys is where the run's own list of y starts, one for each glyph.
        if (!flat) {
            r.ys = static_cast<qint32>(piece.ys.size());
            for (const QPointF& p : positions) {
                qint32 y = 0;
                if (!toUnits(p.y(), y))
                    return false;
                piece.ys.push_back(y);
            }
        }
        piece.runs.push_back(r);
        return true;
    }

    // The order of these members matters: the font is made for the device, and the raw font and
    // metrics from that font.
    MeasureDevice device_;
    QFont font_;
    QRawFont own_; // the font as this thread resolved it
    QFontMetricsF metrics_;
};

ShapedTexts::ShapedTexts(const std::vector<Wanted>& wanted, const QFont& font,
                         const QPaintDevice& like, int workers) {
    const auto count = static_cast<std::int64_t>(wanted.size());
    // 2500 texts make 3 pieces, and no more than 3 workers are then used. With no texts there are
    // no pieces, but the worker count is still held at 1 or more.
    const int pieces = static_cast<int>((count + kTextsPerPiece - 1) / kTextsPerPiece);
    workers = std::clamp(std::min(workers, pieces), 1, 64);
    pieces_.resize(static_cast<size_t>(pieces));
    texts_.resize(wanted.size());
    const MeasureDevice measure(like);
    std::vector<std::unique_ptr<Shaper>> shapers(static_cast<size_t>(workers));
    table::inPiecesOnWorkers(
        workers, pieces, count, [&](int worker, int p, std::int64_t first, std::int64_t end) {
            // Made on the worker's own thread at its first piece, so that its font is resolved
            // there, and used again for its later pieces.
            auto& shaper = shapers[static_cast<size_t>(worker)];
            if (!shaper)
                shaper = std::make_unique<Shaper>(font, measure);
            Piece& piece = pieces_[static_cast<size_t>(p)];
            for (std::int64_t i = first; i < end; ++i)
                texts_[static_cast<size_t>(i)] =
                    shaper->shape(wanted[static_cast<size_t>(i)], static_cast<quint32>(p), piece);
        });
}

bool ShapedTexts::anyByLayout() const {
    return std::any_of(texts_.begin(), texts_.end(), [](const Text& t) { return t.byLayout; });
}

bool ShapedTexts::toUnits(double v, qint32& units) {
    // 1.5 becomes 96, while 0.01 gives 0.64 and is refused rather than rounded. NaN fails the
    // first test and infinity the second, so neither reaches the cast.
    const double k = v * 64;
    if (k != std::floor(k) || std::abs(k) > std::numeric_limits<qint32>::max())
        return false;
    units = static_cast<qint32>(k);
    return true;
}

double ShapedTexts::shift(const Text& t, double width, bool right) {
    if (!right)
        return 0;
    // Both lengths are cut to 64ths before subtracting, so the result is a whole number of 64ths:
    // a width of 50.3 gives 3219, an advance of 20.5 gives 1312, and the shift is 1907 / 64 =
    // 29.796875. A column narrower than its padding counts as one pixel wide.
    return (inLayoutUnits(std::max(1.0, width)) - inLayoutUnits(t.advance)) / 64;
}

} // namespace report
