/*
 * Gives the chart a device's whole paint area and its dots per layout pixel: 600 dpi gives 6.25.
 */
#include "platform/chart/page.h"

#include <QPaintDevice>
#include <QPainter>

namespace chart {

Picture paintOnPage(QPainter& painter, const QPaintDevice& device, const Chart& chart) {
    const double scale = device.logicalDpiX() / kPagePixelsPerInch;
    return chart.paint(painter, QRectF(0, 0, device.width(), device.height()), scale);
}

} // namespace chart
