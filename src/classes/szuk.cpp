/*
 * Builds a one-row search prompt and turns its input into signals, without searching or closing
 * anything itself.
 */
#include "classes/szuk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace classes {

Szuk::Szuk(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("szuk"));
    auto* layout = new QHBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Podaj wartość szukanego ciągu"), this);
    label->setObjectName(QStringLiteral("Label1"));
    xszuk_ = new QLineEdit(this);
    xszuk_->setObjectName(QStringLiteral("xszuk"));
    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(label);
    layout->addWidget(xszuk_, 1);
    layout->addWidget(cancel);
    // textEdited fires only for the user's edits, so a text set by code is not reported.
    connect(xszuk_, &QLineEdit::textEdited, this, &Szuk::searchEdited);
    // returnPressed carries no text, so it is read from the box here.
    connect(xszuk_, &QLineEdit::returnPressed, this,
            [this] { emit searchRequested(xszuk_->text()); });
    connect(cancel, &QPushButton::clicked, this, &Szuk::cancelRequested);
}

} // namespace classes
