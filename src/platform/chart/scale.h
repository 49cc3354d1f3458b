#pragma once

namespace chart {

// A value axis running from min to max in round steps.
struct Scale {
    double min = 0;
    double max = 1;
    double step = 0.2;
    int decimals = 1; // to write the steps exactly

    int steps() const;
    double fraction(double value) const { return (value - min) / (max - min); }
    bool crossesZero() const { return min < 0 && max > 0; }
};

// A scale that takes in low..high and zero, with at most maxSteps round steps.
Scale niceScale(double low, double high, int maxSteps);

} // namespace chart
