#pragma once

#include "platform/table/work_table.h"

#include <QFrame>

class QLabel;
class QTableWidget;

namespace classes {

// The co-owners list `mo_wsp`: hidden when built, a read-only grid over the host's `wsp`
// and "Ukryj", which hides the list and gives the focus to the host's grid `grid1`.
class MoWsp : public QFrame {
    Q_OBJECT
public:
    explicit MoWsp(QWidget* parent = nullptr);

    // The grid's columns and the fields of `wsp` they show; a field the table lacks stays blank.
    static const std::vector<std::pair<QString, QString>>& columns();
    void setWsp(const table::WorkTable& wsp);
    QLabel* caption() const { return caption_; }

    void hideList();

private:
    QTableWidget* grid_;
    QLabel* caption_;
};

} // namespace classes
