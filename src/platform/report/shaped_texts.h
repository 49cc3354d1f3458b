#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace report {

// A paint device that only answers the resolution of another: fonts and layouts made on it in
// a worker thread measure exactly as on that device, without touching it.
class MeasureDevice : public QPaintDevice {
public:
    explicit MeasureDevice(const QPaintDevice& like);
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int dpiX_, dpiY_, physicalX_, physicalY_, width_, height_;
};

// The same font built afresh: a font keeps the engines it resolved, and those belong to the
// thread that resolved them, so a font used on another thread must share nothing.
QFont unsharedFont(const QFont& font);

// Texts laid out once each (CellText) and kept as the glyphs their layouts place, relative to
// the corner of each text's box, to be drawn or written any number of times without a layout.
// Places are kept as layouts keep them, in 64ths of a pixel, glyphs as the 16-bit numbers of a
// TrueType font: a long report keeps millions of them.
class ShapedTexts {
public:
    // One line of glyphs of one font.
    struct Line {
        const quint16* glyphs = nullptr;
        const qint32* x = nullptr; // in 64ths of a pixel
        int count = 0;
        qint32 y = 0;               // the baseline, where the first glyph stands
        const qint32* ys = nullptr; // each glyph's y where they stand off the baseline
        double xAt(int i) const { return x[i] / 64.0; }
        double yAt(int i) const { return (ys ? ys[i] : y) / 64.0; }
        double baseline() const { return y / 64.0; }
    };
    struct Text {
        quint32 piece = 0, firstRun = 0, runs = 0;
        double advance = 0; // as QFontMetricsF measures it
        double height = 0;  // of its lines in the width it was laid out in
        // A character the font lacks: drawn in another font, so by its layout.
        bool byLayout = false;
        // One line of ordinary characters in the font, so that the glyphs of the text laid
        // out in any line that holds it are these, moved along by the room left.
        bool plain = false;
    };
    // A text to shape: laid out `width` wide, aligned left or right.
    struct Wanted {
        const QString* text = nullptr;
        double width = 0;
        bool right = false;
    };
    // Wide enough for any text on one line.
    static constexpr double kUnbounded = 1e6;

    ShapedTexts() = default;
    // Every wanted text shaped in `font`, as on `like`, on up to `workers` threads.
    ShapedTexts(const std::vector<Wanted>& wanted, const QFont& font, const QPaintDevice& like,
                int workers);

    size_t size() const { return texts_.size(); }
    const Text& operator[](size_t i) const { return texts_[i]; }
    bool anyByLayout() const;

    // f(line) for each line of a text, top to bottom.
    template <class F>
    void forEachLine(const Text& t, F&& f) const {
        const Piece& p = pieces_[t.piece];
        for (quint32 k = 0; k < t.runs; ++k) {
            const Run& r = p.runs[t.firstRun + k];
            f(Line{p.glyphs.data() + r.first, p.x.data() + r.first, static_cast<int>(r.count), r.y,
                   r.ys < 0 ? nullptr : p.ys.data() + r.ys});
        }
    }

    // A place in 64ths of a pixel; false when it is no whole number of them.
    static bool toUnits(double v, qint32& units);

    // Where the glyphs of a plain text laid out `width` wide stand against those of the text
    // on its unbounded line: nothing when aligned left, the room left when aligned right, in
    // the layout's own 64ths of a pixel.
    static double shift(const Text& t, double width, bool right);

private:
    struct Run {
        quint32 first = 0, count = 0; // into the piece's glyphs and x
        qint32 y = 0;
        qint32 ys = -1; // where a line with glyphs off its baseline keeps their y
    };
    struct Piece {
        std::vector<quint16> glyphs;
        std::vector<qint32> x;
        std::vector<qint32> ys;
        std::vector<Run> runs;
    };
    class Shaper;

    std::vector<Piece> pieces_;
    std::vector<Text> texts_;
};

} // namespace report
