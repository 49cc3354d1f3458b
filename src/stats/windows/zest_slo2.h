#pragma once

#include "platform/table/work_table.h"

#include <QDialog>

namespace classes {
class Rodzaje;
class GrdSearch;
} // namespace classes

namespace stats {

class SelectionListModel;

// The picker `zest_slo2`: one selection list in the search grid of the container `rodzaje`,
// the tick column and the row colours. A click, Enter or Space toggles the current row by the
// list's rules; every way of closing keeps the ticks, which are written at each toggle.
class ZestSlo2 : public QDialog {
    Q_OBJECT
public:
    // `cindex` is the list's tag, which orders it and which the search uses; `naglowek` the
    // heading of the name column. The list's filter is removed and it goes to its first row.
    ZestSlo2(table::WorkTable& list, const QString& cindex, const QString& naglowek,
             QWidget* parent = nullptr);

    classes::GrdSearch* grid() const;
    SelectionListModel* model() const { return model_; }

    static inline const QString kConfirmCaption = QStringLiteral("\\<Zatwierdź (lub ESC)");

private:
    table::WorkTable& list_;
    QString cindex_;
    classes::Rodzaje* rodzaje_;
    SelectionListModel* model_;
};

} // namespace stats
