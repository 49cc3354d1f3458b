/*
 * Keeps one copy of the rows, a slice position for each row and the random colours, and turns them
 * into a picture. A full redraw replaces the rows and then goes through refresh, which resolves
 * the colours and renders. Toggling a slice only flips its target; advanceAnimation moves the
 * positions towards the targets, and animating tells when they have arrived.
 */
#include "platform/chart/chart.h"

#include "platform/chart/palette.h"

#include <algorithm>
#include <cmath>

namespace chart {

Chart::Chart(std::uint32_t seed) : generator_(seed) {}

void Chart::setSettings(const Settings& s) {
    // Compares with the old settings, so it must come before the assignment. The flag stays up
    // until a redraw in random mode lowers it.
    if (s.colorMode == ColorMode::Random &&
        (settings_.colorMode != ColorMode::Random || s.kind != settings_.kind ||
         s.brush != settings_.brush))
        randomStale_ = true;
    settings_ = s;
}

void Chart::redraw() {
    redraw(source_ ? source_(settings_) : std::vector<Row>{});
}

void Chart::redraw(std::vector<Row> rows) {
    data_.series = seriesOf(settings_);
    data_.rows = std::move(rows);
    // Slices start at their targets, and out_ gets one entry per row, which the animation methods
    // index unchecked.
    out_.assign(data_.rows.size(), 0.0);
    for (size_t i = 0; i < data_.rows.size(); ++i)
        out_[i] = data_.rows[i].detach ? 1.0 : 0.0;
    if (settings_.colorMode == ColorMode::Random) {
        const int needed = colorCount(settings_, data_);
        if (randomStale_) {
            random_ = randomColors(generator_, needed);
            randomStale_ = false;
        } else if (needed > static_cast<int>(random_.size())) {
            // Draws only the missing colours: with 5 held and 8 needed, 3 are appended and the
            // first 5 stay.
            auto more = randomColors(generator_, needed - static_cast<int>(random_.size()));
            random_.insert(random_.end(), more.begin(), more.end());
        }
    }
    refresh();
}

void Chart::refresh() {
    used_ = resolveColors(settings_, data_, random_);
    picture_ = render(settings_, data_, used_, out_, size_);
}

bool Chart::toggleSlice(int row) {
    if (!isPie(settings_.kind) || row < 0 || row >= static_cast<int>(data_.rows.size()))
        return false;
    auto& r = data_.rows[static_cast<size_t>(row)];
    r.detach = !r.detach;
    return true;
}

bool Chart::animating() const {
    for (size_t i = 0; i < data_.rows.size(); ++i)
        if (out_[i] != (data_.rows[i].detach ? 1.0 : 0.0))
            return true;
    return false;
}

void Chart::advanceAnimation() {
    // With 4 steps a slice moves 0.25 per call; the clamp also prevents a division by zero.
    const double step = 1.0 / std::clamp(settings_.detachSteps, 1, 50);
    for (size_t i = 0; i < data_.rows.size(); ++i) {
        const double target = data_.rows[i].detach ? 1.0 : 0.0;
        double& v = out_[i];
        v = v < target ? std::min(target, v + step) : std::max(target, v - step);
        // Rounding must not leave a slice a hair short of its place.
        if (std::fabs(v - target) < 1e-9)
            v = target;
    }
    refresh();
}

double Chart::sliceOut(int row) const {
    if (row < 0 || row >= static_cast<int>(out_.size()))
        return 0;
    return out_[static_cast<size_t>(row)];
}

} // namespace chart
