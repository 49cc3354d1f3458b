#include "platform/chart/scene.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr QPointF shadowOffset(4.0, 4.0);

// Opaque rectangles go straight into the picture's rows, past the painter: for a chart of
// many bars that is most of the pixels, and the painter's per-row cost dominates.
bool writeOpaque(QImage& picture, const Face& face) {
    // Pixels are overwritten without blending, so the face must be opaque and have no outline.
    // Returning false hands it back to the painter.
    if (picture.format() != QImage::Format_RGB32 || face.pen.style() != Qt::NoPen)
        return false;
    const bool plain = face.strip.isNull() && face.brush.style() == Qt::SolidPattern &&
                       face.brush.color().alpha() == 255;
    const bool strip = !face.strip.isNull() && face.strip.format() == QImage::Format_RGB32;
    if (!plain && !strip)
        return false;
    // A QRect built from two points includes its last pixel, hence the - 1: edges at 10 and 13
    // cover pixels 10 to 12, and adjoining rectangles do not overlap.
    const QRect r = QRect(QPoint(static_cast<int>(std::lround(face.rect.left())),
                                 static_cast<int>(std::lround(face.rect.top()))),
                          QPoint(static_cast<int>(std::lround(face.rect.right())) - 1,
                                 static_cast<int>(std::lround(face.rect.bottom())) - 1));
    const QRect clipped = r.intersected(picture.rect());
    // Wholly outside the picture counts as done, so the painter is not tried as well.
    if (clipped.isEmpty())
        return true;
    uchar* bits = picture.bits(); // one detach check, not one a row
    const qsizetype stride = picture.bytesPerLine();
    auto rowAt = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride) + clipped.left(); };
    if (plain) {
        const QRgb c = face.brush.color().rgb();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            QRgb* line = rowAt(y);
            std::fill(line, line + clipped.width(), c);
        }
        return true;
    }
    // The strip runs across the rectangle (one row) or along it (one column).
    const QImage& st = face.strip;
    const bool across = st.height() == 1;
    const int n = across ? st.width() : st.height();
    const int length = across ? r.width() : r.height();
    auto stripAt = [&](int i) {
        // Samples at the pixel's centre: with 4 colours over 8 pixels, pixel 0 gives 0.25 and
        // takes colour 0, pixel 7 gives 3.75 and takes colour 3.
        const int k = std::clamp(static_cast<int>((i + 0.5) * n / std::max(1, length)), 0, n - 1);
        return across ? st.pixel(k, 0) : st.pixel(0, k);
    };
    if (across) {
        std::vector<QRgb> row(static_cast<size_t>(clipped.width()));
        // Positions count from the unclipped edge, so a bar cut off by the picture's border keeps
        // its gradient in place.
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            row[static_cast<size_t>(x - clipped.left())] = stripAt(x - r.left());
        const int w = clipped.width();
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            QRgb* line = rowAt(y);
            // Thin bars are common in dense charts: a call to copy a pixel or two costs more
            // than the pixels.
            if (w <= 2) {
                line[0] = row[0];
                if (w == 2)
                    line[1] = row[1];
            } else {
                std::copy(row.begin(), row.end(), line);
            }
        }
    } else {
        for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
            QRgb* line = rowAt(y);
            std::fill(line, line + clipped.width(), stripAt(y - r.top()));
        }
    }
    return true;
}

// A line a pixel wide on a picture stays as wide on a device of finer resolution: cosmetic
// pens are measured in device units.
QPen devicePen(const QPen& pen, double scale) {
    if (scale == 1.0 || !pen.isCosmetic() || pen.style() == Qt::NoPen)
        return pen;
    QPen wide = pen;
    wide.setWidthF(std::max(1.0, pen.widthF()) * scale);
    return wide;
}

// `picture` is the image the painter paints on, when it is one: opaque rectangles then go
// straight into its rows.
void paintFaces(QPainter& painter, QImage* picture, const std::vector<Face>& faces, bool smooth,
                double scale) {
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    for (const auto& face : faces) {
        if (!face.polygon.isEmpty()) {
            painter.setPen(devicePen(face.pen, scale));
            painter.setBrush(face.brush);
            painter.drawPolygon(face.polygon);
            continue;
        }
        if (face.rect.isNull()) {
            if (face.crisp)
                painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(devicePen(face.pen, scale));
            painter.setBrush(face.brush);
            painter.drawPath(face.path);
            if (face.crisp)
                painter.setRenderHint(QPainter::Antialiasing, smooth);
            continue;
        }
        if (picture && writeOpaque(*picture, face))
            continue;
        // Rectangles lie on whole pixels: no smoothing needed, and much faster without.
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (!face.strip.isNull())
            painter.drawImage(face.rect, face.strip);
        else
            painter.fillRect(face.rect, face.brush);
        if (face.pen.style() != Qt::NoPen) {
            painter.setPen(devicePen(face.pen, scale));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(face.rect);
        }
        painter.setRenderHint(QPainter::Antialiasing, smooth);
    }
}

// Shadows go through a layer of their own so that overlapping faces darken only once. On a
// device finer than the picture the layer is finer too, up to twice the picture's pixels: a
// soft shadow needs no more.
void paintShadows(QPainter& painter, const std::vector<QPainterPath>& shadows, bool smooth,
                  const QRectF& bounds, double scale) {
    const double fine = std::clamp(scale, 1.0, 2.0);
    const QSize size(static_cast<int>(std::ceil(bounds.width() * fine)),
                     static_cast<int>(std::ceil(bounds.height() * fine)));
    if (size.isEmpty())
        return;
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.scale(fine, fine);
        p.translate(shadowOffset - bounds.topLeft());
        for (const auto& path : shadows)
            p.drawPath(path);
    }
    painter.save();
    painter.setOpacity(0.28);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, fine != 1.0);
    painter.drawImage(bounds, layer);
    painter.restore();
}

// Texts are laid out by their measured width; a device that sets them a hair wider must not
// cut their last letter.
constexpr int kTextFlags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip;

void paintText(QPainter& painter, const TextItem& item) {
    painter.setFont(item.font);
    painter.setPen(item.color);
    if (!item.vertical) {
        painter.drawText(item.rect, kTextFlags, item.text);
        return;
    }
    painter.save();
    painter.translate(item.rect.center());
    painter.rotate(-90);
    const QRectF turned(-item.rect.height() / 2, -item.rect.width() / 2, item.rect.height(),
                        item.rect.width());
    painter.drawText(turned, kTextFlags, item.text);
    painter.restore();
}

} // namespace

void paintScene(QPainter& painter, QImage* picture, const Scene& scene, const QRectF& bounds,
                double scale) {
    // Strips stretched over a finer device blend their steps.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    paintFaces(painter, picture, scene.back, true, scale);
    if (!scene.shadows.empty())
        paintShadows(painter, scene.shadows, scene.smooth, bounds, scale);
    paintFaces(painter, picture, scene.faces, scene.smooth, scale);
    paintFaces(painter, picture, scene.front, true, scale);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const auto& item : scene.texts)
        paintText(painter, item);
}

} // namespace chart
