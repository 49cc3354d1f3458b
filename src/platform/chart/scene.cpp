#include "platform/chart/scene.h"

#include <QImage>
#include <QPainter>

namespace chart {

namespace {

constexpr QPointF shadowOffset(4.0, 4.0);

void paintFaces(QPainter& painter, const std::vector<Face>& faces) {
    for (const auto& face : faces) {
        painter.setPen(face.pen);
        painter.setBrush(face.brush);
        painter.drawPath(face.path);
    }
}

// Shadows go through a layer of their own so that overlapping faces darken only once.
void paintShadows(QPainter& painter, const std::vector<QPainterPath>& shadows) {
    const QRect area = painter.viewport();
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.translate(shadowOffset);
        for (const auto& path : shadows)
            p.drawPath(path);
    }
    painter.save();
    painter.setOpacity(0.28);
    painter.drawImage(area.topLeft(), layer);
    painter.restore();
}

void paintText(QPainter& painter, const TextItem& item) {
    painter.setFont(item.font);
    painter.setPen(item.color);
    if (!item.vertical) {
        painter.drawText(item.rect, Qt::AlignCenter | Qt::TextSingleLine, item.text);
        return;
    }
    painter.save();
    painter.translate(item.rect.center());
    painter.rotate(-90);
    const QRectF turned(-item.rect.height() / 2, -item.rect.width() / 2, item.rect.height(),
                        item.rect.width());
    painter.drawText(turned, Qt::AlignCenter | Qt::TextSingleLine, item.text);
    painter.restore();
}

} // namespace

void paintScene(QPainter& painter, const Scene& scene) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintFaces(painter, scene.back);
    if (!scene.shadows.empty())
        paintShadows(painter, scene.shadows);
    paintFaces(painter, scene.faces);
    paintFaces(painter, scene.front);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const auto& item : scene.texts)
        paintText(painter, item);
}

} // namespace chart
