/*
 * Builds a small panel with one spinner tied to the chart's row setting. The setter limits the
 * number to the series present, and a second handler then brings the spinner back to the number
 * that was stored.
 */
#include "charts/windows/chart_row_panel.h"

#include "charts/windows/chart_session.h"
#include "charts/windows/setting_binder.h"
#include "charts/windows/tab_controls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

namespace charts {

QGroupBox* makeChartRowPanel(QWidget* parent, ChartSession& session, SettingBinder& binder) {
    QGroupBox* panel = makePanel(parent, "cntChartRow", QString());
    auto* form = new QFormLayout(panel);
    QSpinBox* row = makeSpin(panel, "spnChartsRow", 1, 5);
    addRow(form, QStringLiteral("Chart Row"), row);
    binder.bind(
        row, [](const chart::Settings& s) { return s.chartRow; },
        [](chart::Settings& s, int v) {
            // With 3 series a 5 is stored as 3. With none the limit is still 1, so the setting
            // does not fall to 0.
            const int last = std::max(1, static_cast<int>(s.series.size()));
            s.chartRow = std::min(v, last);
        });
    // Connected after the binder: by now the setting holds the row that is drawn.
    QObject::connect(row, &QSpinBox::valueChanged, row, [row, &session](int v) {
        const int drawn = session.chart->chart().settings().chartRow;
        if (v != drawn) {
            // Without the blocker setValue() would send valueChanged again and run the binder and
            // this handler a second time.
            const QSignalBlocker block(row);
            row->setValue(drawn);
        }
    });
    return panel;
}

} // namespace charts
