#pragma once

#include "classes/client_panel.h"

namespace classes {

// The reduced client panel `edkl2` headed "Dane Klienta": the locality of the client record
// and the client's name (`norek`), street, house and flat number, postcode and PESEL of the
// host's current table, with the postcode lookup. A wrong PESEL of a person (the table's `x`
// is "O", or the table has no `x`) is asked about as in `edkl`; "No" keeps the focus in the
// PESEL box, editable, so the number can be corrected.
class Edkl2 : public ClientPanel {
    Q_OBJECT
public:
    // `current` is the host's table current when the panel is built (it may be the client
    // record itself). The panel relies on the shared values being declared.
    Edkl2(const ClientHost& host, data::EditedRecord& current, QWidget* parent = nullptr);

protected:
    void leaving(QWidget* box) override;
    void refreshed() override;

private:
    data::EditedRecord& current_;
    PanelBox *kod_, *msc_, *pesel_;
};

} // namespace classes
