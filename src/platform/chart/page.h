#pragma once

#include "platform/chart/chart.h"

class QPainter;
class QPaintDevice;

namespace chart {

// Picture pixels in an inch of paper: a chart on a page is laid out as a picture of the page's
// size at this density, so its texts read as they do on a screen of that size.
inline constexpr double kPagePixelsPerInch = 96.0;

// Draws the chart over the whole paint area of a device of pages (a printer, a PDF writer),
// which the painter is painting on, at the device's resolution: shapes and texts, never a
// bitmap of the screen. Returns the shapes and texts in picture pixels.
Picture paintOnPage(QPainter& painter, const QPaintDevice& device, const Chart& chart);

} // namespace chart
