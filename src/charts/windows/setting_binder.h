#pragma once

#include "platform/chart/settings.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace charts {

struct ChartSession;
class RedrawQueue;

// Ties the controls of a tab to the chart settings they show: a change made by the user
// writes the one setting and asks for a redraw; load() shows the current settings again
// without writing anything back.
class SettingBinder {
public:
    enum class Redraw { Yes, No };
    template <typename T>
    using Get = std::function<T(const chart::Settings&)>;
    template <typename T>
    using Set = std::function<void(chart::Settings&, T)>;

    SettingBinder(ChartSession& session, RedrawQueue& redraws);

    void bind(QCheckBox* box, bool chart::Settings::*setting, Redraw redraw = Redraw::Yes);
    void bind(QSpinBox* spin, int chart::Settings::*setting);
    void bind(QSpinBox* spin, Get<int> get, Set<int> set);
    void bind(QDoubleSpinBox* spin, double chart::Settings::*setting);
    // A list whose entry at index i shows setting value i.
    void bindIndex(QComboBox* list, Get<int> get, Set<int> set);

    // Every bound control shows its setting; no signal of theirs is sent.
    void load() const;

    // Writes settings as one change of the user's and asks for a redraw.
    void write(const std::function<void(chart::Settings&)>& edit, Redraw redraw = Redraw::Yes);

private:
    ChartSession& session_;
    RedrawQueue& redraws_;
    std::vector<std::function<void()>> loaders_;
};

} // namespace charts
