/*
 * Builds a still banner whose size follows its text through two nested layouts; it has no
 * behaviour of its own, so showing and hiding it is left to its user.
 */
#include "classes/generuj.h"

#include <QLabel>
#include <QVBoxLayout>

namespace classes {

Generuj::Generuj(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    auto* inner = new QFrame(this);
    inner->setObjectName(QStringLiteral("Container1"));
    inner->setFrameShape(QFrame::Box);
    inner->setLineWidth(2);
    label_ = new QLabel(kText, inner);
    label_->setObjectName(QStringLiteral("Label1"));
    QFont f = label_->font();
    f.setBold(true);
    // Scaled from the inherited size so that the text follows the application font: 10 points
    // become 13.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label_->setFont(f);
    label_->setAlignment(Qt::AlignCenter);
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(18, 12, 18, 12);
    innerLayout->addWidget(label_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(inner);
}

} // namespace classes
