#pragma once

#include "platform/chart/data.h"
#include "platform/chart/hit.h"
#include "platform/chart/scene.h"
#include "platform/chart/settings.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <vector>

class QPainter;

namespace chart {

// A rendered chart: the picture, the shapes on it and the texts written.
struct Picture {
    QImage image;
    std::vector<Shape> shapes;
    std::vector<TextItem> texts;
};

// Draws the chart of the data at a size. `colors` are the resolved colours (one per series,
// or per row for single-series kinds); `detach` says how far each row's slice is out (0..1),
// and when it is shorter than the rows their detach flags decide.
Picture render(const Settings& settings, const Data& data, const std::vector<QColor>& colors,
               const std::vector<double>& detach, QSize size);

// Draws the same chart with any painter (a printer, a PDF) over `target`, in the painter's
// coordinates, as shapes and texts rather than a bitmap. The chart is laid out as a picture of
// `target`'s size divided by `scale` (device units per picture pixel), so texts and lines keep
// the sizes they have on such a picture and come out sharp at the device's resolution. The
// picture comes back without an image, its shapes and texts in layout units.
Picture paintChart(QPainter& painter, const QRectF& target, double scale, const Settings& settings,
                   const Data& data, const std::vector<QColor>& colors,
                   const std::vector<double>& detach);

} // namespace chart
