#include "platform/chart/render.h"

#include "platform/chart/bar_chart.h"
#include "platform/chart/context.h"
#include "platform/chart/legend.h"
#include "platform/chart/line_chart.h"
#include "platform/chart/palette.h"
#include "platform/chart/pie_chart.h"
#include "platform/chart/text_wrap.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace chart {

namespace {

// The two ends of the background gradient: the level shades the bottom when positive, the top
// when negative.
std::pair<QColor, QColor> backgroundEnds(const Settings& s) {
    const int level = s.backGradientLevel;
    QColor top = s.backColor1.isValid() ? s.backColor1 : QColor(Qt::white);
    QColor bottom = s.backColor2.isValid() ? s.backColor2 : QColor(Qt::white);
    if (level > 0)
        bottom = bottom.darker(100 + 2 * level);
    else if (level < 0)
        top = top.darker(100 - 2 * level);
    top.setAlpha(255);
    bottom.setAlpha(255);
    return {top, bottom};
}

// Row by row straight into the picture: a gradient fill of the whole picture costs more.
void paintBackground(QImage& image, const Settings& s) {
    const auto [top, bottom] = backgroundEnds(s);
    if (top == bottom) {
        image.fill(top);
        return;
    }
    const int h = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    QRgb previous = 0;
    for (int y = 0; y < h; ++y) {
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

void paintBackground(QPainter& painter, const QRectF& bounds, const Settings& s) {
    const auto [top, bottom] = backgroundEnds(s);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(bounds, top == bottom ? QBrush(top) : QBrush(gradient));
}

// The title and the subtitle, each wrapped onto as many lines as it needs: the subtitle names
// the whole selection, so a printout must show all of it. Together they take at most a share
// of the height, and a text cut there ends its last line with an ellipsis. Only the subtitle
// breaks inside a word; a title word wider than the picture is cut short.
QRectF placeTitles(Context& ctx, QRectF area) {
    const auto& s = ctx.settings;
    const struct {
        const QString& text;
        FontRole role;
        bool breakWords;
    } texts[] = {{s.title, FontRole::Title, false}, {s.subtitle, FontRole::Subtitle, true}};
    const double budget =
        std::max(area.height() * 0.35,
                 ctx.lineHeight(FontRole::Title) + ctx.lineHeight(FontRole::Subtitle) + 2);
    const double bottom = std::min(area.bottom(), area.top() + budget);
    for (const auto& t : texts) {
        if (t.text.trimmed().isEmpty())
            continue;
        const double h = ctx.lineHeight(t.role);
        const QStringList lines = wrapText(
            t.text, area.width(), [&](const QString& x) { return ctx.textWidth(t.role, x); },
            t.breakWords);
        const auto room = static_cast<qsizetype>(std::floor((bottom - area.top()) / h));
        const qsizetype shown = std::min(room, lines.size());
        if (shown <= 0)
            break;
        for (qsizetype i = 0; i < shown; ++i) {
            // The last line that fits carries the rest, cut short to the width.
            const QString line =
                i + 1 == shown && shown < lines.size() ? lines.mid(i).join(u' ') : lines[i];
            ctx.addText(line, QRectF(area.left(), area.top(), area.width(), h), t.role,
                        Qt::AlignHCenter | Qt::AlignTop);
            area.setTop(area.top() + h);
        }
        area.setTop(area.top() + 2);
        if (shown < lines.size())
            break;
    }
    return area.adjusted(0, 4, 0, 0);
}

// Lays out the whole chart in the bounds: titles, legend and the kind's shapes.
void build(Context& ctx) {
    const auto& s = ctx.settings;
    const auto& m = s.margins;
    QRectF area = ctx.bounds.adjusted(m.left, m.top, -m.right, -m.bottom);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    area = placeTitles(ctx, area);
    if (ctx.data.rows.empty() || !isValidKind(s.kind) || area.height() <= 0)
        return;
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

} // namespace

Picture render(const Settings& raw, const Data& data, const std::vector<QColor>& colors,
               const std::vector<double>& detach, QSize size) {
    Picture out;
    if (size.isEmpty())
        return out;
    const Settings s = normalized(raw);
    out.image = QImage(size, QImage::Format_RGB32);
    const QRectF bounds(0, 0, size.width(), size.height());
    paintBackground(out.image, s);
    QPainter painter(&out.image);
    Context ctx(s, data, colors, detach, bounds);
    build(ctx);
    paintScene(painter, &out.image, ctx.scene, bounds, 1.0);
    painter.end();
    out.shapes = std::move(ctx.scene.shapes);
    out.texts = std::move(ctx.scene.texts);
    return out;
}

Picture paintChart(QPainter& painter, const QRectF& target, double scale, const Settings& raw,
                   const Data& data, const std::vector<QColor>& colors,
                   const std::vector<double>& detach) {
    Picture out;
    if (target.isEmpty() || !(scale > 0))
        return out;
    const Settings s = normalized(raw);
    const QRectF bounds(0, 0, target.width() / scale, target.height() / scale);
    Context ctx(s, data, colors, detach, bounds);
    build(ctx);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setClipRect(bounds);
    paintBackground(painter, bounds, s);
    paintScene(painter, nullptr, ctx.scene, bounds, scale);
    painter.restore();
    out.shapes = std::move(ctx.scene.shapes);
    out.texts = std::move(ctx.scene.texts);
    return out;
}

} // namespace chart
