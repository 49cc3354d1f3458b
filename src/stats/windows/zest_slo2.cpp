/*
 * Sets up the modal picker over one selection list: the list is unfiltered and ordered, a model is
 * made over it, and the grid's clicks, keys and search are wired to that model. Ticks go straight
 * into the caller's list, which must therefore outlive the dialog.
 */
#include "stats/windows/zest_slo2.h"

#include "classes/grd_search.h"
#include "classes/rodzaje.h"
#include "platform/ui/caption.h"
#include "platform/ui/widgets/help_window.h"
#include "stats/windows/selection_list_model.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace stats {

ZestSlo2::ZestSlo2(table::WorkTable& list, const QString& cindex, const QString& naglowek,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      list_(list), cindex_(cindex) {
    setObjectName(QStringLiteral("zest_slo2"));
    setWindowTitle(QString());
    ui::installHelp(this, QStringLiteral("zest_slo2"));
    setModal(true);

    // Must come before the model is made, because the model takes the rows the list shows at that
    // moment. refreshBoxes leaves a list filtered to its ticked rows, and with that filter on the
    // unticked ones could not be picked.
    list_.clearFilter();
    list_.setOrder(cindex_.toLower());
    list_.goTop();

    rodzaje_ = new classes::Rodzaje(this);
    rodzaje_->setObjectName(QStringLiteral("Rodzaje1"));
    rodzaje_->confirmButton()->setText(ui::accessKeyCaption(kConfirmCaption));

    model_ = new SelectionListModel(list_, naglowek, this);
    auto* g = rodzaje_->grid();
    g->setModel(model_);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    g->setColumnWidth(1, 28);
    // seek answers with a physical row of the list, while the grid counts in tag order, so rowOf
    // translates; -1 stands for no match.
    g->setSeeker([this](const QString& text) {
        const int found = list_.seek(text, false, cindex_.toLower());
        return found < 0 ? -1 : model_->rowOf(found);
    });
    connect(g, &classes::GrdSearch::toggleRequested, model_, &SelectionListModel::toggle);
    connect(g, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { model_->toggle(index.row()); });
    connect(g, &classes::GrdSearch::closeRequested, this, &QDialog::accept);
    connect(rodzaje_->confirmButton(), &QPushButton::clicked, this, &QDialog::accept);
    // Rejecting undoes nothing: the ticks were already written by toggle.
    connect(rodzaje_->cancelButton(), &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rodzaje_);
    resize(460, 420);

    // An empty list has no first row to make current.
    if (model_->rowCount() > 0)
        g->setCurrentIndex(model_->index(0, 0));
    g->setFocus(Qt::OtherFocusReason);
}

classes::GrdSearch* ZestSlo2::grid() const {
    return rodzaje_->grid();
}

} // namespace stats
