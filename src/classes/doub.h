#pragma once

#include "classes/amount_box.h"
#include "data/commission.h"
#include "platform/table/work_table.h"

#include <QWidget>

class QPushButton;

namespace classes {

// What a host hands `doub`: the policy as it is (`pol`, its record current), the policy as
// it will be after the top-up (`polr`, with the sum insured `sgwar` and the agent code
// `agent`) and its commission values. All outlive the panel.
struct DoubHost {
    const table::WorkTable& pol;
    const table::WorkTable& polr;
    data::Commission& commission;
};

// The top-up panel `doub`: sum insured, premium and collection before, of and after the
// top-up, and the commission under the contract split between agent and office.
class Doub : public QWidget {
    Q_OBJECT
public:
    // The top-up boxes start at 0; the commission boxes are disabled until the host enables
    // the ones the user may change.
    explicit Doub(const DoubHost& host, QWidget* parent = nullptr);

    double topUpSum() const;
    double topUpPremium() const;
    double topUpCollection() const; // `xin`
    // The resulting premium and collection, the host's figures.
    void setResulting(double premium, double collection);

    // Shows the policy records and the commission values again.
    void refresh();

signals:
    // A top-up box was left; the host may work out the resulting figures.
    void topUpChanged();
    // The commission values changed; the host refreshes its window.
    void commissionChanged();
    // "Zapamiętaj zmiany" and "Powrót/Anuluj zmiany": the host's actions.
    void saveRequested();
    void cancelRequested();

private:
    void leaveCommission(AmountBox* box);
    AmountBox* box(const QString& name);

    DoubHost host_;
    AmountBox *sum_, *premium_, *collection_;
    AmountBox *xpr_, *xkwpr_, *xpra_, *xkwpra_, *xprb_, *xkwprb_;
};

} // namespace classes
