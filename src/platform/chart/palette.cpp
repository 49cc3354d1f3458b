/*
 * Decides the colours a chart is drawn in. resolveColors takes the number of colours from
 * colorCount, fills each place from the source the colour mode names, and greys the whole list
 * last for a monochrome brush. basicColor stands in for invalid custom colours and for a random
 * list that is too short, so each index gets a colour. randomColors only makes a list;
 * resolveColors takes such a list as an argument and so gives the same result for the same input.
 */
#include "platform/chart/palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace chart {

namespace {

constexpr std::array<QRgb, 16> basic = {
    qRgb(65, 105, 225),  qRgb(220, 20, 60), qRgb(50, 180, 50),  qRgb(255, 165, 0),
    qRgb(148, 0, 211),   qRgb(0, 191, 255), qRgb(240, 200, 0),  qRgb(139, 69, 19),
    qRgb(255, 105, 180), qRgb(0, 128, 128), qRgb(128, 128, 0),  qRgb(70, 130, 180),
    qRgb(210, 105, 30),  qRgb(46, 139, 87), qRgb(199, 21, 133), qRgb(112, 128, 144),
};

// The weighted brightness goes into all three channels. Alpha is not carried over, so the result
// is opaque.
QColor grey(const QColor& c) {
    const int g = qGray(c.rgb());
    return QColor(g, g, g);
}

QColor opaque(QColor c) {
    c.setAlpha(255);
    return c;
}

} // namespace

QColor basicColor(int index) {
    const int n = static_cast<int>(basic.size());
    index = std::max(0, index);
    const QColor c = QColor::fromRgb(basic[static_cast<size_t>(index % n)]);
    // Later rounds alternate and grow stronger: indices 16 to 31 are lighter by factor 125, 32 to
    // 47 darker by 125, 48 to 63 lighter by 150.
    const int round = index / n;
    if (round == 0)
        return c;
    return round % 2 == 1 ? c.lighter(100 + 25 * ((round + 1) / 2))
                          : c.darker(100 + 25 * (round / 2));
}

std::vector<QColor> randomColors(std::mt19937& generator, int count) {
    // Hues step by the golden angle from a random start, so that neighbours differ; the
    // jitter keeps them from looking ruled.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> jitter(-0.04, 0.04);
    std::uniform_real_distribution<double> saturation(0.45, 0.85);
    std::uniform_real_distribution<double> value(0.75, 0.98);
    constexpr double goldenAngle = 0.381966;
    double hue = unit(generator);
    std::vector<QColor> out;
    // A negative count would turn into a huge size here, so it is taken as 0 and the list stays
    // empty.
    out.reserve(static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        double h = hue + jitter(generator);
        // Brings the hue back into 0..1, as fromHsvF needs. floor also handles a start pushed
        // below zero by the jitter: -0.02 becomes 0.98.
        h -= std::floor(h);
        out.push_back(QColor::fromHsvF(static_cast<float>(h),
                                       static_cast<float>(saturation(generator)),
                                       static_cast<float>(value(generator)))
                          .toRgb());
        hue += goldenAngle;
    }
    return out;
}

int colorCount(const Settings& settings, const Data& data) {
    return isSingleSeries(settings.kind) ? static_cast<int>(data.rows.size())
                                         : static_cast<int>(data.series.size());
}

QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Adding 0.5 before the cast rounds to the nearest step, which works because the channels are
    // not negative.
    auto lerp = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(std::clamp(alpha, 0, 255));
    return color;
}

std::vector<QColor> resolveColors(const Settings& settings, const Data& data,
                                  const std::vector<QColor>& random) {
    const bool single = isSingleSeries(settings.kind);
    const int count = colorCount(settings, data);
    auto custom = [&](int i) {
        // The index means a row or a series by the same test as in colorCount, so it stays within
        // the list that was counted.
        const QColor c = single ? data.rows[static_cast<size_t>(i)].color
                                : data.series[static_cast<size_t>(i)].color;
        return c.isValid() ? opaque(c) : basicColor(i);
    };
    std::vector<QColor> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        switch (settings.colorMode) {
        case ColorMode::Custom:
            out.push_back(custom(i));
            break;
        case ColorMode::Random:
            out.push_back(i < static_cast<int>(random.size())
                              ? opaque(random[static_cast<size_t>(i)])
                              : basicColor(i));
            break;
        case ColorMode::Gradient: {
            // Shades of the first colour, from dark to light.
            const QColor base = count > 0 ? custom(0) : basicColor(0);
            // Three colours get 0, 0.5 and 1. A single colour takes the dark end, which also
            // avoids dividing by zero.
            const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
            out.push_back(mix(base.darker(170), mix(base, Qt::white, 0.75), t));
            break;
        }
        case ColorMode::Basic:
        default:
            out.push_back(basicColor(i));
            break;
        }
    }
    if (settings.brush == BrushType::Monochrome)
        std::transform(out.begin(), out.end(), out.begin(), grey);
    return out;
}

} // namespace chart
