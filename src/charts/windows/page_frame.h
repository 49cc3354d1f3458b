#pragma once

#include <QTabWidget>

namespace charts {

class CompactTabBar;

// The page frame PF of the chart window. In a narrow side column all its tabs stay in sight:
// the tabs that cannot be opened give up room, showing their captions shortened (whole in a
// tooltip), while the tabs that can be opened keep their captions whole.
class PageFrame : public QTabWidget {
    Q_OBJECT

public:
    explicit PageFrame(QWidget* parent);

protected:
    void tabInserted(int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CompactTabBar* bar_;
};

} // namespace charts
