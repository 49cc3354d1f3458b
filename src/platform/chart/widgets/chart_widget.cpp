/*
 * Paints the chart's finished picture and draws the highlighted shape over it, so moving the mouse
 * never needs the chart drawn anew. Mouse moves, leaving and animation steps all go through
 * hover(), which keeps the index of the shape under the pointer for paintEvent() to use. That
 * index refers to the chart's present list of shapes, so redrawing and resizing reset it.
 * Releasing a button over a slice may start the timer, which then steps the chart until it reports
 * no more movement.
 */
#include "platform/chart/widgets/chart_widget.h"

#include "platform/chart/number_text.h"

#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace chart {

ChartWidget::ChartWidget(QWidget* parent) : ChartWidget(std::random_device{}(), parent) {}

ChartWidget::ChartWidget(std::uint32_t seed, QWidget* parent)
    : QWidget(parent), chart_(seed), animation_(this) {
    // Without tracking, Qt sends mouse moves only while a button is held, and nothing would light
    // up on plain hovering.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() has to cover the widget itself, even
    // while there is no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 90);
    animation_.setInterval(animationInterval);
    connect(&animation_, &QTimer::timeout, this, &ChartWidget::step);
    chart_.setSize(size());
}

void ChartWidget::redraw() {
    animation_.stop();
    chart_.setSize(size());
    chart_.redraw();
    hover_ = -1;
    update();
}

QString ChartWidget::toolTipAt(QPoint point) const {
    if (!chart_.settings().showTips)
        return {};
    const auto hit = chart_.hitTest(point);
    if (!hit)
        return {};
    const NumberStyle style{chart_.settings().decimalSeparator, chart_.settings().groupSeparator};
    const QString value = hit->value ? formatNumber(*hit->value, hit->decimals, style) : QString();
    if (hit->legend.isEmpty())
        return value;
    return value.isEmpty() ? hit->legend : hit->legend + QStringLiteral(": ") + value;
}

int ChartWidget::highlighted() const {
    return chart_.settings().highlightOnMouse ? hover_ : -1;
}

bool ChartWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = toolTipAt(help->pos());
        // An ignored tooltip event is offered to the parent widget, which may have a tip of its
        // own.
        if (text.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(e);
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& picture = chart_.picture();
    if (picture.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, picture);
    const int index = highlighted();
    const auto& shapes = chart_.shapes();
    // The index may outlast the list it was taken from, as chart() lets callers change the chart
    // directly.
    if (index < 0 || index >= static_cast<int>(shapes.size()))
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(chart_.settings().highlightColor);
    for (const auto& part : shapes[static_cast<size_t>(index)].parts)
        p.drawPath(part);
}

void ChartWidget::resizeEvent(QResizeEvent*) {
    if (chart_.size() == size())
        return; // a pending resize of a widget not yet shown, say
    chart_.setSize(size());
    chart_.refresh();
    // No update() is needed, since Qt repaints after a resize.
    hover_ = -1;
}

void ChartWidget::hover(QPointF point) {
    const auto& shapes = chart_.shapes();
    const Shape* s = shapeAt(shapes, point);
    // The subtraction relies on shapeAt() returning a pointer into this same vector, or null.
    const int index = s ? static_cast<int>(s - shapes.data()) : -1;
    if (index == hover_)
        return;
    hover_ = index;
    if (chart_.settings().highlightOnMouse)
        update();
}

void ChartWidget::mouseMoveEvent(QMouseEvent* e) {
    hover(e->position());
    QWidget::mouseMoveEvent(e);
}

void ChartWidget::leaveEvent(QEvent* e) {
    hover(QPointF(-1, -1));
    QWidget::leaveEvent(e);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* e) {
    const auto hit = chart_.hitTest(e->position());
    if (!hit) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // Rows in a hit count from 1 and slices from 0, so row 3 toggles slice 2.
    if (hit->type == ObjectType::Slice && chart_.toggleSlice(hit->row - 1))
        animation_.start();
    emit shapeReleased(*hit, e->button());
}

void ChartWidget::step() {
    chart_.advanceAnimation();
    if (!chart_.animating())
        animation_.stop();
    // The slice moves under a resting mouse, which sends no event, so the pointer's place is asked
    // for here.
    hover(mapFromGlobal(QCursor::pos()));
    update();
}

} // namespace chart
