#pragma once

#include "platform/chart/data.h"
#include "platform/chart/number_text.h"
#include "platform/chart/scene.h"
#include "platform/chart/settings.h"
#include "platform/chart/text_placer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <array>
#include <vector>

namespace chart {

enum class FontRole { Title, Subtitle, Caption, Label, Legend, Value, Count };

// What every part of a rendering shares: the inputs, the fonts and the scene being built.
class Context {
public:
    Context(const Settings& settings, const Data& data, const std::vector<QColor>& colors,
            const std::vector<double>& detach, const QRectF& bounds);

    const Settings& settings;
    const Data& data;
    const std::vector<QColor>& colors; // per series, or per row for single-series kinds
    const std::vector<double>& detach; // how far each row's slice is out, 0..1
    QRectF bounds;
    Scene scene;
    NumberStyle numbers;
    static constexpr size_t smoothLimit = 240; // shapes drawn smoothed at most

    const QFont& font(FontRole role) const { return fonts_[index(role)]; }
    const QFontMetricsF& metrics(FontRole role) const { return metrics_[index(role)]; }
    double lineHeight(FontRole role) const { return metrics(role).height(); }
    double textWidth(FontRole role, const QString& text) const;

    QColor color(int index) const;

    // Places a one-line text aligned inside an area, elided to the area's width; nothing is
    // placed (and false returned) when it would cover another text or leave the picture.
    bool addText(const QString& text, const QRectF& area, FontRole role, Qt::Alignment align,
                 const QColor& color = Qt::black, Qt::TextElideMode elide = Qt::ElideRight);
    // The same for a text read from bottom to top, elided to the area's height.
    bool addVerticalText(const QString& text, const QRectF& area, FontRole role,
                         const QColor& color = Qt::black);
    // Places a number centred on a point; a number is never elided, only left out.
    bool addNumber(const QString& text, QPointF center, FontRole role, const QColor& color);
    bool fitsText(const QRectF& rect) const { return placer_.fits(rect); }

    // The gradient strip of a colour, made once for each colour, length and direction.
    QImage strip(const QColor& face, int length, bool acrossX) const;

    // Adds a hit area; its index is its position among the shapes.
    void addShape(Shape shape);

private:
    static size_t index(FontRole role) { return static_cast<size_t>(role); }
    bool place(const QString& text, const QRectF& rect, FontRole role, const QColor& color,
               bool vertical);

    std::array<QFont, static_cast<size_t>(FontRole::Count)> fonts_;
    std::vector<QFontMetricsF> metrics_;
    mutable std::array<QHash<QString, double>, static_cast<size_t>(FontRole::Count)> widths_;
    mutable QHash<quint64, QImage> strips_;
    TextPlacer placer_;
};

// Dark or light text, whichever reads better on a colour.
QColor textColorOn(const QColor& background);

} // namespace chart
