/*
 * Breaks a cell's text into lines once, in the constructor, and reads everything else from that
 * finished layout. The height is the sum of the line heights, and glyphRuns() regroups the placed
 * glyphs so that no run spans two lines.
 */
#include "platform/report/cell_text.h"

#include <QTextOption>
#include <algorithm>

namespace report {

CellText::CellText(const QString& text, const QFont& font, QPaintDevice* device, double width,
                   bool right)
    : layout_(text, font, device) {
    QTextOption o(right ? Qt::AlignRight : Qt::AlignLeft);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(o);
    layout_.beginLayout();
    double y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        // A zero or negative column width still gives the line a positive width of 1.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_.endLayout();
    height_ = y;
}

QList<QGlyphRun> CellText::glyphRuns() const {
    if (layout_.lineCount() == 1) {
        // One run of one font needs no merging: the layout's own merging only costs time.
        QList<QGlyphRun> runs = layout_.lineAt(0).glyphRuns();
        // With a single line, the layout's own merging has no second line to mix in.
        return runs.size() <= 1 ? runs : layout_.glyphRuns();
    }
    if (layout_.lineCount() == 0)
        return layout_.glyphRuns();
    QList<QGlyphRun> out;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const qsizetype lineStart = out.size();
        for (const QGlyphRun& run : layout_.lineAt(i).glyphRuns()) {
            // The search starts at this line's first run, so runs of earlier lines are never
            // matched.
            auto same = std::find_if(out.begin() + lineStart, out.end(), [&](const QGlyphRun& r) {
                return r.rawFont() == run.rawFont() && r.flags() == run.flags();
            });
            if (same == out.end()) {
                out.append(run);
                continue;
            }
            // Indexes and positions grow in the same order, which keeps each glyph paired with its
            // place.
            same->setGlyphIndexes(same->glyphIndexes() + run.glyphIndexes());
            same->setPositions(same->positions() + run.positions());
        }
    }
    return out;
}

} // namespace report
