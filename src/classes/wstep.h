#pragma once

#include <QFrame>
#include <QTimer>

class QLabel;

namespace classes {

// The loading notice `wstep`: a turning picture and "Ładuję program czekaj...", both hidden
// until the host starts the notice while it loads.
class Wstep : public QFrame {
    Q_OBJECT
public:
    explicit Wstep(QWidget* parent = nullptr);

    void start();
    void stop();

private:
    void turn();
    QLabel *picture_, *text_;
    QTimer timer_;
    int angle_ = 0;
};

} // namespace classes
