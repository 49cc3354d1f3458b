#pragma once

#include "platform/chart/data.h"
#include "platform/chart/settings.h"

#include <QColor>
#include <random>
#include <vector>

namespace chart {

// The fixed colours of the basic colour mode; they repeat in lighter and darker shades.
QColor basicColor(int index);

// Fresh pleasant colours for the random colour mode.
std::vector<QColor> randomColors(std::mt19937& generator, int count);

// How many colours the chart needs: one per row for the single-series kinds, else one per
// series.
int colorCount(const Settings& settings, const Data& data);

// The colours the shapes are drawn in, opaque, before any brush effect: one per series, or
// one per row for single-series kinds. Monochrome brushes draw in greys.
std::vector<QColor> resolveColors(const Settings& settings, const Data& data,
                                  const std::vector<QColor>& random);

QColor mix(const QColor& a, const QColor& b, double t);
QColor withAlpha(QColor color, int alpha);

} // namespace chart
