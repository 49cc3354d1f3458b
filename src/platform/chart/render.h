#pragma once

#include "platform/chart/data.h"
#include "platform/chart/hit.h"
#include "platform/chart/scene.h"
#include "platform/chart/settings.h"

#include <QImage>
#include <QSize>
#include <vector>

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

} // namespace chart
