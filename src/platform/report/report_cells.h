#pragma once

#include "platform/report/shaped_texts.h"

#include <QFont>
#include <QPaintDevice>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

// Whether a text shows on one line of a column `width` wide (the space between columns
// included) without being laid out: most cells of a report do.
inline bool fitsOnOneLine(const QString& text, double advance, double width, double pad) {
    return text.isEmpty() || (advance < width - pad - 1 && !text.contains(QLatin1Char('\n')));
}

// The cells of a report as glyphs: each distinct text of a column shaped once on one line,
// those that wrap in their column (or need their column's line to be placed) shaped once
// more in its width, and every cell pointing at its text. The cells of a report repeat (codes,
// names, places, dates) and a layout costs far more than finding a text already seen.
class ReportCells {
public:
    // The distinct texts of each column of `rows`, `columns` cells a row.
    ReportCells(const std::vector<QStringList>& rows, int columns);

    int columns() const { return static_cast<int>(ids_.size()); }
    // Up to `count` of a column's texts, the longest first: to tell early that columns are
    // too wide for a page.
    std::vector<QString> longest(int column, int count) const;

    // Shapes every distinct text in `font` on one line, as on `like`, on up to `workers`
    // threads; then each column's widest text.
    void shape(const QFont& font, const QPaintDevice& like, int workers);
    double widest(int column) const { return widest_[static_cast<size_t>(column)]; }

    // Lays the texts out in their columns `widths` wide (the space between columns `pad`
    // included), aligned right where `right` says.
    void fit(const std::vector<double>& widths, const std::vector<bool>& right, double pad,
             const QPaintDevice& like, int workers);
    // Each row's height: one `line`, or the lines of its highest wrapped cell.
    std::vector<double> rowHeights(double line, int workers) const;

    const QFont& font() const { return font_; }
    // Some text needs another font than the report's: its cells are drawn by their layouts.
    bool anyByLayout() const { return wide_.anyByLayout() || fitted_.anyByLayout(); }

    // The glyphs of a cell, relative to its corner: `text` null for an empty cell; `shift`
    // to add to the glyphs' x.
    struct Glyphs {
        const ShapedTexts* in = nullptr;
        const ShapedTexts::Text* text = nullptr;
        double shift = 0;
    };
    Glyphs at(int row, int column) const;

private:
    static constexpr quint32 kEmpty = 0xFFFFFFFF;

    size_t rows_ = 0;
    std::vector<std::vector<quint32>> ids_; // per column, each row's text, kEmpty for none
    std::vector<QString> texts_;            // the distinct texts, column after column
    std::vector<size_t> first_;             // per column, its first text in texts_
    QFont font_;
    ShapedTexts wide_;               // texts_ on one unbounded line each
    std::vector<double> widest_;     // per column
    std::vector<double> textWidths_; // per column, without the space between columns
    std::vector<bool> right_;        // per column
    ShapedTexts fitted_;             // the texts laid out in their column
    std::vector<qint32> fittedOf_;   // per text of texts_, its index in fitted_ or -1
    std::vector<bool> wraps_;        // per text of texts_: more than one line in its column
};

} // namespace report
