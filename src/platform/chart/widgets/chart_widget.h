#pragma once

#include "platform/chart/chart.h"

#include <QTimer>
#include <QWidget>

namespace chart {

// Shows the chart in a window: highlights the shape under the mouse, shows its value as a
// tooltip, reports a released mouse button over a shape and animates a clicked pie slice.
class ChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);
    ChartWidget(std::uint32_t seed, QWidget* parent);

    Chart& chart() { return chart_; }
    const Chart& chart() const { return chart_; }

    // Takes a fresh copy of the data, draws it and shows it.
    void redraw();
    // The tooltip for a point of the widget; empty where there is none.
    QString toolTipAt(QPoint point) const;
    // The shape drawn highlighted, or -1.
    int highlighted() const;

    static constexpr int animationInterval = 30; // milliseconds between slice steps

signals:
    void shapeReleased(const chart::Hit& hit, Qt::MouseButton button);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void hover(QPointF point);
    void step();

    Chart chart_;
    QTimer animation_;
    int hover_ = -1;
};

} // namespace chart
