/*
 * Lays out a search grid above a pair of buttons and connects no signals: the code that uses the
 * picker reaches the grid and buttons through the accessors.
 */
#include "classes/rodzaje.h"

#include "classes/grd_search.h"
#include "platform/ui/caption.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace classes {

Rodzaje::Rodzaje(QWidget* parent) : QWidget(parent) {
    grid_ = new GrdSearch(this);
    grid_->setObjectName(QStringLiteral("Grd_search1"));

    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("Commandgroup1"));
    confirm_ = new QPushButton(ui::accessKeyCaption(kConfirmCaption), group);
    confirm_->setObjectName(QStringLiteral("Command1"));
    cancel_ = new QPushButton(ui::accessKeyCaption(kCancelCaption), group);
    cancel_->setObjectName(QStringLiteral("Command2"));
    auto* buttons = new QHBoxLayout(group);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the buttons and pushes them to the right edge.
    buttons->addStretch();
    buttons->addWidget(confirm_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Only the grid has a stretch factor, so it takes the spare height.
    layout->addWidget(grid_, 1);
    layout->addWidget(group);
}

} // namespace classes
