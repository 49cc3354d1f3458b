#pragma once

#include "platform/table/work_table.h"

#include <QWidget>

class QLabel;
namespace classes {
class AmountBox;
}
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace classes {

// The values of a new discount (`nzn`, `kzn`, `pzn`), the host's.
struct ZnizkiValues {
    QString nzn, kzn;
    double pzn = 0;
};

// One discount of the policy as the first grid shows it.
struct Discount {
    QString nazwa, kod;
    double prc = 0;
    QString ryzyko;
};

// The discounts panel `znizki`: the policy's discounts, a hidden catalogue over `znzw`, hidden
// boxes for a new discount and the buttons "Dodaj", "Usuń" and "Koniec", whose actions are
// the host's.
class Znizki : public QWidget {
    Q_OBJECT
public:
    explicit Znizki(ZnizkiValues& values, QWidget* parent = nullptr);

    void setDiscounts(const std::vector<Discount>& rows);
    // Fills the catalogue grid from the work table `znzw` (rodz, nazwa, kod, prc).
    void setZnzw(const table::WorkTable& znzw);
    // The host shows the catalogue and the new-discount boxes when a discount is added.
    void showCatalogue(bool shown);
    void showNewDiscount(bool shown);

signals:
    void addRequested();
    void removeRequested();
    void endRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZnizkiValues& values_;
    QTableWidget *discounts_, *catalogue_;
    QLabel* heading_;
    QLineEdit *nzn_, *kzn_;
    AmountBox* pzn_;
    QPushButton* add_;
};

} // namespace classes
