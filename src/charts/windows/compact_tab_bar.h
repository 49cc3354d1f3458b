#pragma once

#include <QTabBar>

namespace charts {

// A tab bar without scroll buttons: when the tabs do not fit, the disabled ones share what
// room the enabled ones leave, their captions elided and dimmed.
class CompactTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit CompactTabBar(QWidget* parent);

    // Lays the tabs out again: a tab opened or closed changes the room each one gets, which
    // the bar does not notice by itself.
    void relayout();

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace charts
