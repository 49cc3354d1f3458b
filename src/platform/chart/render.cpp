/*
 * Turns settings and data into a finished picture together with its hit areas and texts. The
 * background goes into the pixels first. After that the titles, the legend and the chart proper
 * each take room from one shrinking rectangle and add their parts to the scene held by the
 * context. Nothing in that scene is painted until paintScene runs at the end, and only then are
 * its shapes and texts moved out to the caller.
 */
#include "platform/chart/render.h"

#include "platform/chart/bar_chart.h"
#include "platform/chart/context.h"
#include "platform/chart/legend.h"
#include "platform/chart/line_chart.h"
#include "platform/chart/palette.h"
#include "platform/chart/pie_chart.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace chart {

namespace {

// Row by row straight into the picture: a gradient fill of the whole picture costs more.
void paintBackground(QImage& image, const Settings& s) {
    // The level shades one end: the bottom when positive, the top when negative.
    const int level = s.backGradientLevel;
    QColor top = s.backColor1.isValid() ? s.backColor1 : QColor(Qt::white);
    QColor bottom = s.backColor2.isValid() ? s.backColor2 : QColor(Qt::white);
    // Each level adds two percent of darkening: level 5 gives darker(110), level -10 gives
    // top.darker(120).
    if (level > 0)
        bottom = bottom.darker(100 + 2 * level);
    else if (level < 0)
        top = top.darker(100 - 2 * level);
    // Forced opaque before the comparison, so colours that differ only in alpha take the plain
    // fill.
    top.setAlpha(255);
    bottom.setAlpha(255);
    if (top == bottom) {
        image.fill(top);
        return;
    }
    const int h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    QRgb previous = 0;
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 makes the last row exactly the bottom colour; a picture one row high
        // would otherwise divide by zero.
        const QRgb c = mix(top, bottom, h > 1 ? static_cast<double>(y) / (h - 1) : 0.0).rgb();
        auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
        // Neighbouring rows mostly share their colour: copying a row is faster than filling.
        if (y > 0 && c == previous)
            std::memcpy(line, line - stride / 4, static_cast<size_t>(image.width()) * 4);
        else
            std::fill(line, line + image.width(), c);
        previous = c;
    }
}

QRectF placeTitles(Context& ctx, QRectF area) {
    const auto& s = ctx.settings;
    const struct {
        const QString& text;
        FontRole role;
    } lines[] = {{s.title, FontRole::Title}, {s.subtitle, FontRole::Subtitle}};
    // A title too tall for the area ends the loop, so the subtitle is dropped with it. With 100
    // pixels of height, a title of 20 and a subtitle of 15, the top moves by 22, 17 and the final
    // 4, leaving 57.
    for (const auto& line : lines) {
        if (line.text.trimmed().isEmpty())
            continue;
        const double h = ctx.lineHeight(line.role);
        if (h > area.height())
            break;
        ctx.addText(line.text.trimmed(), QRectF(area.left(), area.top(), area.width(), h),
                    line.role, Qt::AlignHCenter | Qt::AlignTop);
        area.setTop(area.top() + h + 2);
    }
    return area.adjusted(0, 4, 0, 0);
}

} // namespace

Picture render(const Settings& raw, const Data& data, const std::vector<QColor>& colors,
               const std::vector<double>& detach, QSize size) {
    Picture out;
    // An empty size gives a null image and no shapes or texts.
    if (size.isEmpty())
        return out;
    const Settings s = normalized(raw);
    out.image = QImage(size, QImage::Format_RGB32);
    const QRectF bounds(0, 0, size.width(), size.height());
    paintBackground(out.image, s);
    QPainter painter(&out.image);

    Context ctx(s, data, colors, detach, bounds);
    const auto& m = s.margins;
    QRectF area = bounds.adjusted(m.left, m.top, -m.right, -m.bottom);
    if (area.width() > 0 && area.height() > 0) {
        area = placeTitles(ctx, area);
        // The height is tested again because the titles and their gap may have used it up. Without
        // rows or a valid kind the picture still gets its background and titles.
        if (!data.rows.empty() && isValidKind(s.kind) && area.height() > 0) {
            std::vector<Shape> legend;
            area = placeLegend(ctx, area, legend);
            if (isPie(s.kind))
                buildPieChart(ctx, area);
            else if (isBars(s.kind))
                buildBarChart(ctx, area);
            else
                buildLineChart(ctx, area);
            // Legend entries join after the chart's own shapes, so they come last in the list of
            // hit areas.
            for (auto& entry : legend)
                ctx.addShape(std::move(entry));
        }
    }
    paintScene(painter, out.image, ctx.scene);
    // Painting has to end before the image leaves the function.
    painter.end();
    out.shapes = std::move(ctx.scene.shapes);
    out.texts = std::move(ctx.scene.texts);
    return out;
}

} // namespace chart
