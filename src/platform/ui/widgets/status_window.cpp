/*
 * Keeps one label in a frameless tool window that is shown without taking activation or focus. The
 * constructor builds and colours it and picks a first position. Each showText call then sets the
 * text, resizes, moves and repaints, in that order, since the position depends on the width the
 * new text needs.
 */
#include "platform/ui/widgets/status_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

namespace ui {

StatusWindow::StatusWindow(QWidget* anchor)
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("StatusWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("StatusText"));
    label_->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(label_);
    placeNear(anchor);
}

void StatusWindow::showText(const QString& text) {
    label_->setText(text);
    adjustSize();
    // This window is never its own anchor: if it is the active one, the null anchor selects the
    // primary screen instead.
    placeNear(QApplication::activeWindow() != this ? QApplication::activeWindow() : nullptr);
    show();
    raise();
    repaint();
    // The step that follows keeps the loop busy: let the window reach the screen now, without
    // running any click or key the user makes meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString StatusWindow::text() const {
    return label_->text();
}

void StatusWindow::placeNear(const QWidget* anchor) {
    QRect area;
    if (anchor != nullptr)
        area = anchor->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    const QSize size = sizeHint();
    // With a right edge at 1000 and a hint 200 wide, x becomes 784, which leaves a 16 pixel
    // margin.
    move(area.right() - size.width() - 16, area.top() + 16);
}

} // namespace ui
