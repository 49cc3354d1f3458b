#pragma once

#include <QByteArray>
#include <QRawFont>
#include <vector>

namespace report {

// A TrueType font as a PDF embeds it (CID-keyed, glyph numbers as codes): the font file
// rebuilt from its tables with the glyphs drawn only, the advances of its glyphs for placing
// text, and the characters of its glyphs for reading the text back out of the file.
class PdfFont {
public:
    explicit PdfFont(const QRawFont& font);
    bool usable() const { return usable_; }
    // A glyph's advance in thousandths of the type size.
    double advance(quint32 glyph) const { return glyph < widths_.size() ? widths_[glyph] : 0.0; }
    // The font's objects, numbered first to first + kObjects - 1; the first is the font
    // itself, named in a page's resources.
    static constexpr int kObjects = 5;
    std::vector<QByteArray> objects(int first) const;
    // Glyphs drawn with the font (by glyph number): only they are embedded.
    void markUsed(const std::vector<bool>& glyphs);
    size_t glyphCount() const { return used_.size(); }

private:
    QByteArray subsetFile() const;

    std::vector<std::pair<QByteArray, QByteArray>> tables_; // tag, data
    std::vector<bool> used_;
    bool longOffsets_ = false;
    QByteArray name_;
    std::vector<double> widths_;
    QByteArray toUnicode_;
    double bbox_[4] = {0, 0, 0, 0};
    double ascent_ = 0, descent_ = 0;
    bool usable_ = false;
};

} // namespace report
