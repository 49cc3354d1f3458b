/*
 * Fits a chart's plotting box into an area, chooses its value scale and draws what surrounds the
 * data: walls, bands, grid, zero line, labels and captions. Label sizes depend on the scale and
 * the scale on the room the labels leave, so placeAxes settles the AxisFrame in more than one pass
 * before anything is drawn. The add functions then read that finished frame and append to the
 * scene in the Context. The same frame is returned, so that positions worked out from it agree
 * with the axes.
 */
#include "platform/chart/axis_frame.h"

#include "platform/chart/fills.h"
#include "platform/chart/number_text.h"
#include "platform/chart/palette.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace chart {

// Points right and up, as y grows downwards. The factors keep the length: a depth of 10 gives (8,
// -6). A depth of 0 gives the null vector, by which the drawing code knows a flat chart.
QPointF depthVector(double depth) {
    return QPointF(depth * 0.8, -depth * 0.6);
}

// The room of one category along its axis: a front 300 wide with 6 categories gives 50. No
// categories count as one, to avoid dividing by zero.
double AxisFrame::slot() const {
    const double length = horizontal ? front.height() : front.width();
    return length / std::max(1, categories);
}

// In a standing chart the fraction is taken off the bottom edge, because y grows downwards: a
// fraction of 0.25 in a front 200 high with its bottom at 220 gives 170.
double AxisFrame::valuePos(double value) const {
    const double f = scale.fraction(value);
    return horizontal ? front.left() + f * front.width() : front.bottom() - f * front.height();
}

// Both arguments are positions already, not data values; this just puts them in x and y order for
// the chart's direction.
QPointF AxisFrame::at(double category, double value) const {
    return horizontal ? QPointF(value, category) : QPointF(category, value);
}

// Normalizing lets either pair of ends come in any order; a value below zero would otherwise give
// a rectangle of negative size.
QRectF AxisFrame::span(double c0, double c1, double v0, double v1) const {
    return QRectF(at(c0, v0), at(c1, v1)).normalized();
}

namespace {

Qt::PenStyle penStyle(LineStyle style) {
    switch (style) {
    case LineStyle::Dashes:
        return Qt::DashLine;
    case LineStyle::Dots:
        return Qt::DotLine;
    case LineStyle::DashDot:
        return Qt::DashDotLine;
    case LineStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case LineStyle::Solid:
    default:
        return Qt::SolidLine;
    }
}

// Lines of odd width sit on pixel centres so that the thinnest line stays one pixel wide.
double crisp(double v, int width) {
    // An even width is centred on the border between pixels instead: 10.7 becomes 10.5 for width 1
    // and 11 for width 2.
    return width % 2 == 1 ? std::floor(v) + 0.5 : std::round(v);
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath p;
    p.addPolygon(QPolygonF(points));
    p.closeSubpath();
    return p;
}

// A face of the plotting box: from the edge a-b of the front plane, back by the depth.
QPainterPath receding(QPointF a, QPointF b, QPointF depth) {
    // The corners go round the face in turn; with the last two swapped the sides would cross.
    return polygon({a, b, b + depth, a + depth});
}

QPen hairline(const QColor& color) {
    QPen pen(color, 1);
    // A cosmetic pen keeps its one pixel whatever the painter's scale.
    pen.setCosmetic(true);
    return pen;
}

QString scaleLabel(const Context& ctx, const Scale& s, double v) {
    return formatNumber(v, s.decimals, ctx.numbers);
}

// Measures the label of each step, both ends included, since the widest need not be the last:
// -1000 may be wider than 500.
double widestScaleLabel(const Context& ctx, const Scale& s) {
    double w = 0;
    for (int i = 0; i <= s.steps(); ++i)
        w = std::max(w, ctx.textWidth(FontRole::Label, scaleLabel(ctx, s, s.min + i * s.step)));
    return w;
}

QString categoryLabel(const Context& ctx, int row) {
    const QString legend = ctx.data.rows[static_cast<size_t>(row)].legend;
    const int n = ctx.settings.categoryLabelLength;
    // A length of 0 or less means the whole legend. Trimming comes after the cut, which may have
    // left a blank at the end.
    return (n > 0 ? legend.left(n) : legend).trimmed();
}

void addWalls(Context& ctx, const AxisFrame& f) {
    const auto& s = ctx.settings;
    if (!s.axesShown)
        return;
    const QColor fill = withAlpha(s.axisColor, s.axisOpacity);
    const QColor edge = withAlpha(s.axisColor.darker(200), s.axisOpacity);
    const QRectF& r = f.front;
    // A flat chart gets two lines, down the left edge and along the bottom, in one path so that
    // they join at the corner. With depth, the left wall and the floor are drawn as faces instead.
    if (f.depth.isNull()) {
        QPainterPath axes;
        const double x = crisp(r.left(), 1);
        const double y = crisp(r.bottom(), 1);
        axes.moveTo(x, r.top());
        axes.lineTo(x, y);
        axes.lineTo(r.right(), y);
        ctx.scene.back.push_back({axes, Qt::NoBrush, hairline(edge)});
        return;
    }
    const QPen pen = hairline(edge);
    ctx.scene.back.push_back({receding(r.bottomLeft(), r.topLeft(), f.depth), fill, pen});
    ctx.scene.back.push_back({receding(r.bottomLeft(), r.bottomRight(), f.depth), fill, pen});
}

void addBands(Context& ctx, const AxisFrame& f) {
    const auto& s = ctx.settings;
    const int bands = static_cast<int>(s.bands);
    const QBrush brush(withAlpha(s.bandColor, s.bandOpacity));
    const QRectF& r = f.front;
    const QPointF d = f.depth;
    // A band on the back wall, and its run over the wall or floor it meets.
    auto band = [&](const QRectF& back, QPointF edgeA, QPointF edgeB) {
        Face wall;
        // The back wall is the front plane moved by the depth, so in a flat chart the band lies on
        // the front itself.
        wall.rect = snapped(back.translated(d));
        wall.brush = brush;
        ctx.scene.back.push_back(std::move(wall));
        if (d.isNull())
            return;
        Face run;
        run.polygon = QPolygonF({edgeA, edgeB, edgeB + d, edgeA + d});
        run.brush = brush;
        ctx.scene.back.push_back(std::move(run));
    };
    // The settings are bits, so both directions may be on. Their names fit a standing chart:
    // Horizontal follows the steps of the value scale and Vertical the categories, and in a lying
    // chart each runs the other way on the screen.
    if (bands & static_cast<int>(Lines::Horizontal)) {
        // Every other step is shaded, beginning with the second: of five steps, those from 1 to 2
        // and from 3 to 4. The bound keeps k + 1 within the scale.
        for (int k = 1; k < f.scale.steps(); k += 2) {
            const double a = f.valuePos(f.scale.min + k * f.scale.step);
            const double b = f.valuePos(f.scale.min + (k + 1) * f.scale.step);
            if (!f.horizontal)
                band(QRectF(r.left(), b, r.width(), a - b), QPointF(r.left(), a),
                     QPointF(r.left(), b));
            else
                band(QRectF(a, r.top(), b - a, r.height()), QPointF(a, r.bottom()),
                     QPointF(b, r.bottom()));
        }
    }
    if (bands & static_cast<int>(Lines::Vertical)) {
        // The second, fourth and further even categories are shaded; one category alone gets no
        // band.
        for (int i = 1; i < f.categories; i += 2) {
            const double a = f.categoryStart(i);
            const double b = a + f.slot();
            if (!f.horizontal)
                band(QRectF(a, r.top(), b - a, r.height()), QPointF(a, r.bottom()),
                     QPointF(b, r.bottom()));
            else
                band(QRectF(r.left(), a, r.width(), b - a), QPointF(r.left(), a),
                     QPointF(r.left(), b));
        }
    }
}

void addGrid(Context& ctx, const AxisFrame& f) {
    const auto& s = ctx.settings;
    const int lines = static_cast<int>(s.gridLines);
    if (lines == 0)
        return;
    // Flat caps end the lines at the edge of the box instead of half a line's width beyond it.
    QPen pen(withAlpha(s.gridLineColor, s.axisOpacity), s.gridLineWidth, penStyle(s.gridLineStyle),
             Qt::FlatCap);
    pen.setCosmetic(s.gridLineWidth == 1); // the thinnest line: one pixel whatever the scale
    const int w = s.gridLineWidth;
    const QRectF& r = f.front;
    const QPointF d = f.depth;
    // The lines of both directions gather in one path and go to the scene as a single face with
    // one pen.
    QPainterPath path;
    auto line = [&](QPointF a, QPointF b) {
        path.moveTo(a);
        path.lineTo(b);
    };
    if (lines & static_cast<int>(Lines::Horizontal)) {
        // The line at the scale's minimum is left out, as the box has its edge there; the one at
        // the maximum is drawn. With depth each line crosses the back wall and has a short run
        // joining it to the front edge.
        for (int k = 1; k <= f.scale.steps(); ++k) {
            const double v = crisp(f.valuePos(f.scale.min + k * f.scale.step), w);
            if (!f.horizontal) {
                line(QPointF(r.left(), v) + d, QPointF(r.right(), v) + d);
                if (!d.isNull())
                    line(QPointF(r.left(), v), QPointF(r.left(), v) + d);
            } else {
                line(QPointF(v, r.top()) + d, QPointF(v, r.bottom()) + d);
                if (!d.isNull())
                    line(QPointF(v, r.bottom()), QPointF(v, r.bottom()) + d);
            }
        }
    }
    if (lines & static_cast<int>(Lines::Vertical)) {
        // Lines stand between categories, so n categories give n - 1 of them.
        for (int i = 1; i < f.categories; ++i) {
            const double c = crisp(f.categoryStart(i), w);
            if (!f.horizontal) {
                line(QPointF(c, r.top()) + d, QPointF(c, r.bottom()) + d);
                if (!d.isNull())
                    line(QPointF(c, r.bottom()), QPointF(c, r.bottom()) + d);
            } else {
                line(QPointF(r.left(), c) + d, QPointF(r.right(), c) + d);
                if (!d.isNull())
                    line(QPointF(r.left(), c), QPointF(r.left(), c) + d);
            }
        }
    }
    Face grid(path, Qt::NoBrush, pen);
    grid.crisp = true; // along whole pixels already; smoothing them costs more than the bars
    ctx.scene.back.push_back(std::move(grid));
}

// Draws nothing unless the scale crosses zero. A flat chart's line goes to the front list, unlike
// the strip of a chart with depth, which goes to the back.
void addZeroLine(Context& ctx, const AxisFrame& f) {
    const auto& s = ctx.settings;
    if (!s.zeroLine || !f.scale.crossesZero())
        return;
    const double z = f.valuePos(0);
    const QRectF& r = f.front;
    const QPointF a = f.horizontal ? QPointF(z, r.bottom()) : QPointF(r.left(), z);
    const QPointF b = f.horizontal ? QPointF(z, r.top()) : QPointF(r.right(), z);
    if (!f.depth.isNull()) {
        // A translucent strip at the zero level, behind the shapes that stand in front of it.
        const QColor strip = withAlpha(s.zeroLineColor, s.axisOpacity * 45 / 100);
        ctx.scene.back.push_back(
            {receding(a, b, f.depth), strip, hairline(withAlpha(s.zeroLineColor, s.axisOpacity))});
        return;
    }
    QPainterPath p;
    p.moveTo(f.horizontal ? QPointF(crisp(z, 1), a.y()) : QPointF(a.x(), crisp(z, 1)));
    p.lineTo(f.horizontal ? QPointF(crisp(z, 1), b.y()) : QPointF(b.x(), crisp(z, 1)));
    ctx.scene.front.push_back(
        {p, Qt::NoBrush, hairline(withAlpha(s.zeroLineColor, s.axisOpacity))});
}

void addScaleLabels(Context& ctx, const AxisFrame& f) {
    const double h = ctx.lineHeight(FontRole::Label);
    const Scale& s = f.scale;
    for (int k = 0; k <= s.steps(); ++k) {
        const double v = s.min + k * s.step;
        const QString text = scaleLabel(ctx, s, v);
        const double p = f.valuePos(v);
        // Labels beside a standing chart end 6 before the front, the gap placeAxes leaves for
        // them. Under a lying chart they are centred on their step, with their top 4 below the
        // front.
        if (!f.horizontal) {
            const QRectF area(ctx.bounds.left(), p - h / 2, f.front.left() - 6 - ctx.bounds.left(),
                              h);
            ctx.addText(text, area, FontRole::Label, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            ctx.addNumber(text, QPointF(p, f.front.bottom() + 4 + h / 2), FontRole::Label,
                          Qt::black);
        }
    }
}

// Measures the labels as they will be drawn, after any shortening by the settings.
double widestCategoryLabel(const Context& ctx) {
    double widest = 0;
    for (int i = 0; i < static_cast<int>(ctx.data.rows.size()); ++i)
        widest = std::max(widest, ctx.textWidth(FontRole::Label, categoryLabel(ctx, i)));
    return widest;
}

// Labels are never cut to a common beginning ("101…" for 101001 and 101002): under a standing
// chart each stands whole in its slot, or, when one does not fit, all are turned to read
// upwards, ending at the axis; where even turned labels crowd, every k-th category gets one.
// Lying charts give their labels the room at the left.
void addCategoryLabels(Context& ctx, const AxisFrame& f, double labelWidth) {
    const int n = f.categories;
    const double slot = f.slot();
    const double h = ctx.lineHeight(FontRole::Label);
    const bool across = f.horizontal || f.turnedLabels;
    // Labels stacked side by side need their line height and 1 more each. With a height of 14 and
    // slots of 5, ceil(15 / 5) = 3, so categories 0, 3, 6 and so on get one. The floor of 0.01
    // avoids dividing by zero. Upright labels have been found to fit, so none is skipped.
    const int every =
        across ? std::max(1, static_cast<int>(std::ceil((h + 1) / std::max(slot, 0.01)))) : 1;
    for (int i = 0; i < n; i += every) {
        const QString text = categoryLabel(ctx, i);
        const double c = f.categoryCenter(i);
        if (f.horizontal) {
            ctx.addText(text, QRectF(f.front.left() - 6 - labelWidth, c - h / 2, labelWidth, h),
                        FontRole::Label, Qt::AlignRight | Qt::AlignVCenter);
        } else if (f.turnedLabels) {
            // The band was limited when the box was placed, so a longer label is held to it here
            // and keeps out of the caption below.
            const double length = std::min(ctx.textWidth(FontRole::Label, text), f.labelBand);
            ctx.addVerticalText(text, QRectF(c - h / 2, f.front.bottom() + 4, h, length),
                                FontRole::Label);
        } else {
            ctx.addText(text, QRectF(c - slot / 2 + 1, f.front.bottom() + 4, slot - 2, h),
                        FontRole::Label, Qt::AlignHCenter | Qt::AlignTop);
        }
    }
}

} // namespace

// Settles the frame, then draws it. In an area too small the frame comes back with nothing drawn,
// so the caller must ask usable() before relying on it.
AxisFrame placeAxes(Context& ctx, const QRectF& area, double low, double high, double depth) {
    const auto& s = ctx.settings;
    AxisFrame f;
    f.horizontal = isHorizontal(s.kind);
    f.categories = std::max(1, static_cast<int>(ctx.data.rows.size()));
    f.depth = depthVector(depth);
    const double dx = f.depth.x();
    // The depth's rise as a positive number. The front is lowered by dy and narrowed by dx so that
    // the back plane also fits in the area.
    const double dy = -f.depth.y();
    const double cap = ctx.lineHeight(FontRole::Caption);
    const double lab = ctx.lineHeight(FontRole::Label);
    const QString& catCaption = s.xAxisCaption;
    const QString& valCaption = s.yAxisCaption;
    double categoryWidth = 0;

    if (!f.horizontal) {
        // The labels' band under the axis: one line, or the longest label turned (at most
        // three tenths of the height) when a label is wider than its slot.
        auto frame = [&](double band) {
            const double left0 = area.left() + (valCaption.isEmpty() ? 0 : cap + 6);
            const double bottom = area.bottom() - (catCaption.isEmpty() ? 0 : cap + 4) - band - 6;
            const double top = area.top() + lab / 2 + dy;
            const double length = std::max(1.0, bottom - top);
            f.scale =
                niceScale(low, high, std::clamp(static_cast<int>(length / (lab * 2.2)), 2, 10));
            const double left = left0 + widestScaleLabel(ctx, f.scale) + 6;
            const double right = area.right() - dx - 2;
            // The right and bottom edges are kept from falling before the left and top, so a tiny
            // area gives an empty box, not an inverted one.
            f.front =
                QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
        };
        f.labelBand = lab;
        // The slot width is known only after a first placing, so one line of labels is assumed
        // before the widest is compared with it.
        frame(f.labelBand);
        const double widest = widestCategoryLabel(ctx);
        if (widest + 4 > f.slot()) {
            f.turnedLabels = true;
            // A widest label of 60 in an area 150 high gets a band of 45. Placing again changes
            // the height, and with it perhaps the scale and the slots, but the choice to turn is
            // not taken back, so it cannot swing between the two.
            f.labelBand = std::max(lab, std::min(widest, area.height() * 0.3));
            frame(f.labelBand);
        }
    } else {
        // Category labels take at most a quarter of the width, whatever their length.
        categoryWidth = std::min(widestCategoryLabel(ctx), area.width() * 0.25);
        const double left = area.left() + (catCaption.isEmpty() ? 0 : cap + 6) + categoryWidth + 6;
        const double bottom = area.bottom() - (valCaption.isEmpty() ? 0 : cap + 4) - lab - 6;
        const double top = area.top() + dy + 2;
        double right = area.right() - dx - 2;
        // The scale's labels decide how many steps fit, and the last one's half width the end.
        for (int pass = 0; pass < 2; ++pass) {
            const double length = std::max(1.0, right - left);
            // There is no scale to measure in the first pass, so the larger of the two limits,
            // written without decimals and with 8 to spare, stands in for its labels. The second
            // pass measures the labels of the first scale.
            const double labelWidth =
                pass == 0 ? ctx.textWidth(FontRole::Label,
                                          formatNumber(std::max(std::fabs(low), std::fabs(high)), 0,
                                                       ctx.numbers)) +
                                8
                          : widestScaleLabel(ctx, f.scale);
            f.scale = niceScale(low, high,
                                std::clamp(static_cast<int>(length / (labelWidth + 16)), 1, 10));
            const double last =
                ctx.textWidth(FontRole::Label, scaleLabel(ctx, f.scale, f.scale.max));
            // The last label is centred on the right edge, so half of it sticks out: with a label
            // 30 wide and dx of 8 the margin is max(10, 17) = 17. It is taken from the area each
            // time, so the passes do not add up.
            right = area.right() - std::max(dx + 2, last / 2 + 2);
        }
        f.front = QRectF(QPointF(left, top), QPointF(std::max(left, right), std::max(top, bottom)));
    }
    if (!f.usable())
        return f;

    // Walls, bands and grid go to the same back list, fills before lines, so this order must stay
    // if the list is painted from its start.
    addWalls(ctx, f);
    addBands(ctx, f);
    addGrid(ctx, f);
    addZeroLine(ctx, f);
    addScaleLabels(ctx, f);
    addCategoryLabels(ctx, f, categoryWidth);

    // Captions: the category axis' and the value axis', each along its axis.
    const QRectF& r = f.front;
    if (!f.horizontal) {
        // The caption begins 8 below the label band and ends 2 above the area's bottom, within the
        // room set aside for it. Its width includes dx, which centres it under the whole box,
        // depth and all.
        ctx.addText(catCaption, QRectF(r.left(), r.bottom() + f.labelBand + 8, r.width() + dx, cap),
                    FontRole::Caption, Qt::AlignHCenter | Qt::AlignTop);
        ctx.addVerticalText(valCaption, QRectF(area.left(), r.top() - dy, cap, r.height() + dy),
                            FontRole::Caption);
    } else {
        ctx.addVerticalText(catCaption, QRectF(area.left(), r.top() - dy, cap, r.height() + dy),
                            FontRole::Caption);
        // The labels under a lying chart are one line of numbers, so `lab` takes the place of the
        // label band.
        ctx.addText(valCaption, QRectF(r.left(), r.bottom() + lab + 8, r.width() + dx, cap),
                    FontRole::Caption, Qt::AlignHCenter | Qt::AlignTop);
    }
    return f;
}

} // namespace chart
