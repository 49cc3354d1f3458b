/*
 * Holds what the parts of one rendering share and collects their shapes and texts in a scene. The
 * constructor derives number style, smoothing, fonts and metrics from the settings and the
 * picture's size. The text methods measure through a cache, shorten where allowed, work out a
 * rectangle and hand it to place. That refuses a rectangle that does not fit and reserves each one
 * it accepts, so texts added earlier take precedence over later ones.
 */
#include "platform/chart/context.h"

#include "platform/chart/fills.h"
#include "platform/chart/palette.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

QFont makeFont(const QString& family, double pixels, bool bold) {
    QFont f(family);
    // Rounds to whole pixels and never goes below 6.
    f.setPixelSize(std::max(6, static_cast<int>(std::lround(pixels))));
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace

Context::Context(const Settings& s, const Data& d, const std::vector<QColor>& c,
                 const std::vector<double>& det, const QRectF& b)
    : settings(s), data(d), colors(c), detach(det), bounds(b), placer_(b) {
    numbers.decimalSeparator = s.decimalSeparator;
    numbers.groupSeparator = s.groupSeparator;
    // Dense charts go without smoothing: their shapes are a few pixels each, and smoothing
    // them would cost more than a screen frame.
    const size_t shapes = isSingleSeries(s.kind)
                              ? d.rows.size()
                              : d.rows.size() * std::max<size_t>(1, d.series.size());
    // With 8 series, 30 rows make 240 shapes and are still smoothed, while 31 rows make 248 and
    // are not.
    scene.smooth = shapes <= smoothLimit;
    // Texts grow a little with the picture but stay legible on small ones.
    const double base = std::clamp(std::min(b.width(), b.height()) / 50.0, 10.0, 14.0);
    fonts_[index(FontRole::Title)] = makeFont(s.fontFamily, base * 1.45, true);
    fonts_[index(FontRole::Subtitle)] = makeFont(s.fontFamily, base * 1.1, false);
    fonts_[index(FontRole::Caption)] = makeFont(s.fontFamily, base * 1.05, true);
    fonts_[index(FontRole::Label)] = makeFont(s.fontFamily, base, false);
    fonts_[index(FontRole::Legend)] = makeFont(s.fontFamily, base, false);
    fonts_[index(FontRole::Value)] = makeFont(s.fontFamily, base * 0.95, false);
    // Built in the order of fonts_, so that one role index serves both.
    metrics_.reserve(fonts_.size());
    for (const auto& f : fonts_)
        metrics_.emplace_back(f);
}

double Context::textWidth(FontRole role, const QString& text) const {
    // Texts are measured more than once while the layout settles; shaping is the slow part.
    auto& cache = widths_[index(role)];
    if (const auto it = cache.constFind(text); it != cache.constEnd())
        return *it;
    const double w = metrics(role).horizontalAdvance(text);
    cache.insert(text, w);
    return w;
}

QColor Context::color(int i) const {
    if (i >= 0 && i < static_cast<int>(colors.size()))
        return colors[static_cast<size_t>(i)];
    // An index outside the given colours still yields a colour.
    return basicColor(i);
}

bool Context::place(const QString& text, const QRectF& rect, FontRole role, const QColor& color,
                    bool vertical) {
    if (text.isEmpty() || !placer_.fits(rect))
        return false;
    placer_.reserve(rect);
    scene.texts.push_back({text, rect, font(role), color, vertical});
    return true;
}

bool Context::addText(const QString& text, const QRectF& area, FontRole role, Qt::Alignment align,
                      const QColor& color, Qt::TextElideMode elide) {
    if (text.isEmpty() || area.width() <= 0)
        return false;
    const auto& fm = metrics(role);
    QString shown = text;
    double w = textWidth(role, shown);
    if (w > area.width()) {
        shown = fm.elidedText(text, elide, area.width());
        // A lone ellipsis tells the reader nothing, so the text is left out instead.
        if (shown.isEmpty() || shown == QStringLiteral("…"))
            return false;
        // Alignment needs the width of the shortened text, not of the original.
        w = textWidth(role, shown);
    }
    const double h = fm.height();
    double x = area.left();
    if (align & Qt::AlignHCenter)
        x = area.center().x() - w / 2;
    else if (align & Qt::AlignRight)
        x = area.right() - w;
    // Only the width is limited by the area. A line taller than the area spills over it, and only
    // place can refuse it.
    double y = area.top();
    if (align & Qt::AlignVCenter)
        y = area.center().y() - h / 2;
    else if (align & Qt::AlignBottom)
        y = area.bottom() - h;
    return place(shown, QRectF(x, y, w, h), role, color, false);
}

bool Context::addVerticalText(const QString& text, const QRectF& area, FontRole role,
                              const QColor& color) {
    if (text.isEmpty() || area.height() <= 0)
        return false;
    const auto& fm = metrics(role);
    QString shown = text;
    double w = textWidth(role, shown);
    if (w > area.height()) {
        shown = fm.elidedText(text, Qt::ElideRight, area.height());
        if (shown.isEmpty() || shown == QStringLiteral("…"))
            return false;
        w = textWidth(role, shown);
    }
    const double h = fm.height();
    const QRectF rect(area.center().x() - h / 2, area.center().y() - w / 2, h, w);
    return place(shown, rect, role, color, true);
}

bool Context::addNumber(const QString& text, QPointF center, FontRole role, const QColor& color) {
    const auto& fm = metrics(role);
    const double w = textWidth(role, text);
    const double h = fm.height();
    return place(text, QRectF(center.x() - w / 2, center.y() - h / 2, w, h), role, color, false);
}

QImage Context::strip(const QColor& face, int length, bool acrossX) const {
    // The colour fills the upper 32 bits, the length the bits from 1 up and the direction bit 0,
    // so length 20 across x gives 41 in the lower half. Lengths must not be negative, or they
    // would run into the colour.
    const quint64 key = (quint64(face.rgba()) << 32) | (quint64(length) << 1) | (acrossX ? 1u : 0u);
    if (const auto it = strips_.constFind(key); it != strips_.constEnd())
        return *it;
    QImage s = gradientStrip(face, length, acrossX);
    strips_.insert(key, s);
    return s;
}

void Context::addShape(Shape shape) {
    // Taken before the append, so it equals the shape's position and replaces whatever the caller
    // had set.
    shape.hit.index = static_cast<int>(scene.shapes.size());
    // Bounds given by the caller are kept; otherwise they enclose all the parts.
    if (shape.bounds.isNull())
        for (const auto& part : shape.parts)
            shape.bounds = shape.bounds.united(part.boundingRect());
    scene.shapes.push_back(std::move(shape));
}

QColor textColorOn(const QColor& background) {
    // qGray weighs green most and blue least: pure blue gives 39 and gets white text, pure green
    // gives 127 and gets black.
    return qGray(background.rgb()) < 110 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace chart
