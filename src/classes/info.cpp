/*
 * Sets a standard information icon beside a fixed hint text; there is no state or behaviour beyond
 * the layout.
 */
#include "classes/info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace classes {

Info::Info(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("info"));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    // The icon comes from the current style, so it matches the message boxes of the platform.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* text =
        new QLabel(QStringLiteral("Po zmianie opcji kliknij na \"Generuj Zestawienie\""), this);
    text->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(icon);
    layout->addWidget(text, 1);
}

} // namespace classes
