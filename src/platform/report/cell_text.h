#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

class QPainter;
class QPaintDevice;

namespace report {

// A cell's text broken into lines of its column's width: at word boundaries, inside a word
// only when the word alone is too wide. Measured and drawn by the same layout.
class CellText {
public:
    CellText(const QString& text, const QFont& font, QPaintDevice* device, double width,
             bool right);
    double height() const { return height_; }
    void draw(QPainter& p, QPointF at) const { layout_.draw(&p, at); }
    const QTextLayout& layout() const { return layout_; }
    // The glyphs line by line: the runs of one font (and direction) on a line merged into one,
    // as the layout merges them, but never those of two lines, so that each run keeps to one
    // baseline.
    QList<QGlyphRun> glyphRuns() const;

private:
    QTextLayout layout_;
    double height_ = 0;
};

} // namespace report
