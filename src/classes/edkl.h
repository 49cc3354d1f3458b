#pragma once

#include "classes/client_panel.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace classes {

// The full client panel `edkl`: addresses of residence and for correspondence, PESEL, REGON,
// telephones, e-mail, driving-licence date and remarks of the current client record, with the
// postcode lookup, the PESEL check and "Przepisz zamieszkania".
class Edkl : public ClientPanel {
    Q_OBJECT
public:
    // Declares `jakkp` (empty) and `ff66` (0) in the shared values and shows the record.
    explicit Edkl(const ClientHost& host, QWidget* parent = nullptr);

    bool personShown() const;

signals:
    // "Email-Wyślij" and "SMS-Wyślij": the host's actions.
    void sendEmail();
    void sendSms();

protected:
    void entering(QWidget* box) override;
    void leaving(QWidget* box) override;
    void refreshed() override;

private:
    void leavePesel();
    void copyAddress(bool copy);

    PanelBox *kod_, *msc_, *pesel_, *regon_, *tel_, *kom_;
    QRadioButton *firma_, *osoba_;
    QCheckBox* przepisz_;
};

} // namespace classes
