#include "platform/chart/render.h"

#include "platform/chart/bar_chart.h"
#include "platform/chart/context.h"
#include "platform/chart/legend.h"
#include "platform/chart/line_chart.h"
#include "platform/chart/pie_chart.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace chart {

namespace {

void paintBackground(QPainter& p, const Settings& s, const QRectF& r) {
    // The level shades one end: the bottom when positive, the top when negative.
    const int level = s.backGradientLevel;
    QColor top = s.backColor1.isValid() ? s.backColor1 : QColor(Qt::white);
    QColor bottom = s.backColor2.isValid() ? s.backColor2 : QColor(Qt::white);
    if (level > 0)
        bottom = bottom.darker(100 + 2 * level);
    else if (level < 0)
        top = top.darker(100 - 2 * level);
    top.setAlpha(255);
    bottom.setAlpha(255);
    if (top == bottom) {
        p.fillRect(r, top);
        return;
    }
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

QRectF placeTitles(Context& ctx, QRectF area) {
    const auto& s = ctx.settings;
    const struct {
        const QString& text;
        FontRole role;
    } lines[] = {{s.title, FontRole::Title}, {s.subtitle, FontRole::Subtitle}};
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
    if (size.isEmpty())
        return out;
    const Settings s = normalized(raw);
    out.image = QImage(size, QImage::Format_RGB32);
    const QRectF bounds(0, 0, size.width(), size.height());
    QPainter painter(&out.image);
    paintBackground(painter, s, bounds);

    Context ctx(s, data, colors, detach, bounds);
    const auto& m = s.margins;
    QRectF area = bounds.adjusted(m.left, m.top, -m.right, -m.bottom);
    if (area.width() > 0 && area.height() > 0) {
        area = placeTitles(ctx, area);
        if (!data.rows.empty() && isValidKind(s.kind) && area.height() > 0) {
            std::vector<Shape> legend;
            area = placeLegend(ctx, area, legend);
            if (isPie(s.kind))
                buildPieChart(ctx, area);
            else if (isBars(s.kind))
                buildBarChart(ctx, area);
            else
                buildLineChart(ctx, area);
            for (auto& entry : legend)
                ctx.addShape(std::move(entry));
        }
    }
    paintScene(painter, ctx.scene);
    painter.end();
    out.shapes = std::move(ctx.scene.shapes);
    out.texts = std::move(ctx.scene.texts);
    return out;
}

} // namespace chart
