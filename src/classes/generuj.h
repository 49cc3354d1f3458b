#pragma once

#include <QFrame>

class QLabel;

namespace classes {

// The banner `generuj` shown while the data are prepared: a framed inner container (border
// 2 pixels wide) with the label "Momencik generuję dane ...".
class Generuj : public QFrame {
    Q_OBJECT
public:
    explicit Generuj(QWidget* parent = nullptr);

    QLabel* label() const { return label_; }

    static inline const QString kText = QStringLiteral("Momencik generuję dane ...");

private:
    QLabel* label_;
};

} // namespace classes
