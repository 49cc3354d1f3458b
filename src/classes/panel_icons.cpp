/*
 * Paints each picture from shapes laid out on a square of 16 by 16 units. panelPixmap prepares a
 * transparent canvas and scales the painter, so draw and its helpers use the same coordinates for
 * any pixel size. panelIcon bundles two of these sizes into one icon.
 */
#include "classes/panel_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace classes {

namespace {

// Text lines start 3 units below the top and repeat every 2.5 while more than 1 unit above the
// bottom. A sheet from 1.5 to 11.5 gets lines at 4.5, 7 and 9.5.
void sheet(QPainter& p, const QRectF& r) {
    p.setBrush(Qt::white);
    p.drawRect(r);
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void arrow(QPainter& p, bool back) {
    // A curved arrow over the top of the square, its head at one end.
    QPainterPath path;
    // The two arrows mirror each other about x = 8: back runs from 12.5 to 3.5, forward from 3.5
    // to 12.5.
    const qreal from = back ? 12.5 : 3.5;
    path.moveTo(from, 12);
    path.cubicTo(from, 3, 16 - from, 3, 16 - from, 9);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const qreal x = 16 - from;
    // The head starts at y = 8, just above the curve's end at 9, so the two join without a gap.
    const QPointF head[] = {{x - 3, 8}, {x + 3, 8}, {x, 12.5}};
    p.setBrush(p.pen().color());
    p.drawPolygon(head, 3);
}

void draw(QPainter& p, PanelIcon icon, qreal turn) {
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(40, 60, 110), 1.2);
    p.setPen(pen);
    switch (icon) {
    case PanelIcon::Copy:
        sheet(p, QRectF(1.5, 1.5, 8, 10));
        sheet(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case PanelIcon::Paste:
        p.setBrush(QColor(190, 140, 70));
        p.drawRoundedRect(QRectF(2, 2.5, 11, 12.5), 1.5, 1.5);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5, 1, 5, 3));
        sheet(p, QRectF(6.5, 6.5, 8, 8.5));
        break;
    case PanelIcon::Cut:
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(4, 1.5), QPointF(10.5, 11));
        p.drawLine(QPointF(12, 1.5), QPointF(5.5, 11));
        p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
        p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
        break;
    case PanelIcon::Undo:
    case PanelIcon::Redo:
        p.setPen(QPen(QColor(30, 110, 50), 1.8));
        arrow(p, icon == PanelIcon::Undo);
        break;
    case PanelIcon::Plus:
    case PanelIcon::Minus:
        p.setPen(Qt::NoPen);
        p.setBrush(icon == PanelIcon::Plus ? QColor(40, 150, 60) : QColor(200, 60, 40));
        p.drawRect(QRectF(2, 6.5, 12, 3));
        if (icon == PanelIcon::Plus)
            p.drawRect(QRectF(6.5, 2, 3, 12));
        break;
    case PanelIcon::Cancel:
        p.setBrush(QColor(200, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    case PanelIcon::Spinner:
        // The origin moves to the centre first, so that `turn` and the steps below rotate about
        // it.
        p.translate(8, 8);
        p.rotate(turn);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 8; ++i) {
            // Opacity grows from 40 at the first dot to 40 + 7 * 27 = 229 at the last, within the
            // limit of 255, and gives the ring a fading tail.
            p.setBrush(QColor(40, 80, 160, 40 + i * 27));
            p.drawEllipse(QPointF(0, -5.5), 1.6, 1.6);
            p.rotate(45);
        }
        break;
    }
}

} // namespace

QPixmap panelPixmap(PanelIcon icon, int size, qreal turnDegrees) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Dividing by 16.0 keeps the fraction, so a size of 24 scales by 1.5.
    p.scale(size / 16.0, size / 16.0);
    draw(p, icon, turnDegrees);
    return pm;
}

QIcon panelIcon(PanelIcon icon) {
    QIcon out;
    for (int size : {16, 32})
        out.addPixmap(panelPixmap(icon, size));
    return out;
}

} // namespace classes
