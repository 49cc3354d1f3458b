#pragma once

#include <QFrame>

class QLabel;

namespace ui {

// The window of a long step: a framed line of text near the top right of the active window
// (or the screen) that takes no input and does not wait. show() paints it at once, before
// the step that follows keeps the event loop busy.
class StatusWindow : public QFrame {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget* anchor = nullptr);

    void showText(const QString& text);
    QString text() const;

private:
    void placeNear(const QWidget* anchor);

    QLabel* label_;
};

} // namespace ui
