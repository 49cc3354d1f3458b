/*
 * Shows a notice whose picture is turned by a timer between start() and stop(); the timer needs a
 * running event loop, so work that blocks the thread freezes the picture.
 */
#include "classes/wstep.h"

#include "classes/panel_icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace classes {

Wstep::Wstep(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("wstep"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(2);
    auto* layout = new QHBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setPixmap(panelPixmap(PanelIcon::Spinner, 32));
    text_ = new QLabel(QStringLiteral("Ładuję program czekaj..."), this);
    text_->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(picture_);
    layout->addWidget(text_, 1);
    picture_->hide();
    text_->hide();
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &Wstep::turn);
}

void Wstep::start() {
    picture_->show();
    text_->show();
    timer_.start();
}

void Wstep::stop() {
    timer_.stop();
    picture_->hide();
    text_->hide();
}

void Wstep::turn() {
    // Eight steps of 45 degrees at 100 ms make a turn in 0.8 seconds; 315 wraps to 0. stop() keeps
    // the angle.
    angle_ = (angle_ + 45) % 360;
    picture_->setPixmap(panelPixmap(PanelIcon::Spinner, 32, angle_));
}

} // namespace classes
