/*
 * Lays out the entry boxes of a client record and steers the focus around the PESEL check. Leaving
 * a box runs leaving(), which sends the postcode and the PESEL down paths of their own and the
 * rest to leaveCommon(). The answer to the PESEL check goes into the shared value `ff66`;
 * entering() reads it when the focus reaches a telephone box or REGON and may send the focus back.
 * The address check box changes the record itself, and refresh() then brings the boxes in line
 * with it.
 */
#include "classes/edkl.h"

#include "data/client_address.h"
#include "platform/core/user_error.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace classes {

Edkl::Edkl(const ClientHost& host, QWidget* parent) : ClientPanel(host, parent) {
    setObjectName(QStringLiteral("edkl"));
    // Both shared values are reset before the boxes exist, so an answer left by an earlier panel
    // cannot steer entering() in this one.
    host_.values.jakkp.clear();
    host_.values.ff66 = data::PeselAnswer::None;

    auto* grid = new QGridLayout(this);
    grid->addWidget(panelLabel(QStringLiteral("Label1"), QStringLiteral("Kod i Miejcowość"), this),
                    0, 0);
    // These two boxes are kept as members because leaving() hands them as a pair to
    // leavePostcode(); the street and number boxes need no such handling and go straight into the
    // grid.
    kod_ = addBox(QStringLiteral("Text4"), QStringLiteral("kod"), Form::Postcode);
    msc_ = addBox(QStringLiteral("Text5"), QStringLiteral("msc"), Form::FirstUpper, 30);
    grid->addWidget(kod_, 0, 1);
    grid->addWidget(msc_, 0, 2, 1, 3);
    grid->addWidget(
        panelLabel(QStringLiteral("Label2"), QStringLiteral("Ulica / Nr domu i lokalu"), this), 1,
        0);
    grid->addWidget(addBox(QStringLiteral("Text6"), QStringLiteral("ul"), Form::FirstUpper, 40), 1,
                    1, 1, 2);
    grid->addWidget(addBox(QStringLiteral("Text15"), QStringLiteral("nr_dom"), Form::AllUpper, 40),
                    1, 3);
    grid->addWidget(addBox(QStringLiteral("Text155"), QStringLiteral("nr_m"), Form::AllUpper, 40),
                    1, 4);

    auto* corr = new QGroupBox(QStringLiteral("Adres do korespondencji"), this);
    corr->setObjectName(QStringLiteral("Label3"));
    auto* cg = new QGridLayout(corr);
    przepisz_ = new QCheckBox(QStringLiteral("Przepisz zamieszkania"), corr);
    przepisz_->setObjectName(QStringLiteral("Check1"));
    cg->addWidget(przepisz_, 0, 1, 1, 4);
    cg->addWidget(panelLabel(QStringLiteral("Label4"), QStringLiteral("Kod i Miejcowość"), corr), 1,
                  0);
    // Plain locals: leaving() compares with `kod_` alone, so this second postcode takes the
    // leaveCommon() path like an ordinary box.
    auto* kod1 = addBox(QStringLiteral("Text13"), QStringLiteral("kod_1"), Form::Postcode);
    auto* msc1 = addBox(QStringLiteral("Text14"), QStringLiteral("msc_1"), Form::FirstUpper, 30);
    cg->addWidget(kod1, 1, 1);
    cg->addWidget(msc1, 1, 2, 1, 3);
    cg->addWidget(
        panelLabel(QStringLiteral("Label5"), QStringLiteral("Ulica / Nr domu i lokalu"), corr), 2,
        0);
    cg->addWidget(addBox(QStringLiteral("Text12"), QStringLiteral("ul_1"), Form::FirstUpper, 40), 2,
                  1, 1, 2);
    cg->addWidget(addBox(QStringLiteral("Text16"), QStringLiteral("nr_dom1"), Form::AllUpper, 40),
                  2, 3);
    cg->addWidget(addBox(QStringLiteral("Text166"), QStringLiteral("nr_m1"), Form::AllUpper, 40), 2,
                  4);
    grid->addWidget(corr, 2, 0, 1, 5);

    // The common parent makes the two radio buttons exclusive, so checking one in refreshed()
    // unchecks the other.
    auto* options = new QGroupBox(this);
    options->setObjectName(QStringLiteral("Optiongroup1"));
    auto* ol = new QHBoxLayout(options);
    firma_ = new QRadioButton(QStringLiteral("Firma"), options);
    firma_->setObjectName(QStringLiteral("Option1"));
    osoba_ = new QRadioButton(QStringLiteral("Os.Fiz."), options);
    osoba_->setObjectName(QStringLiteral("Option2"));
    ol->addWidget(firma_);
    ol->addWidget(osoba_);
    grid->addWidget(options, 3, 0);

    auto* ids = new QHBoxLayout;
    ids->addWidget(panelLabel(QStringLiteral("Label6"), QStringLiteral("PESEL"), this));
    pesel_ = addBox(QStringLiteral("Text7"), QStringLiteral("psl"), Form::Digits, 11);
    ids->addWidget(pesel_);
    ids->addWidget(panelLabel(QStringLiteral("Label7"), QStringLiteral("REGON"), this));
    regon_ = addBox(QStringLiteral("Text9"), QStringLiteral("reg"), Form::Digits, 9);
    ids->addWidget(regon_);
    grid->addLayout(ids, 3, 1, 1, 4);

    grid->addWidget(panelLabel(QStringLiteral("Label8"), QStringLiteral("Telefon/y"), this), 4, 0);
    tel_ = addBox(QStringLiteral("Text8"), QStringLiteral("tel"), Form::Text);
    kom_ = addBox(QStringLiteral("Text1"), QStringLiteral("kom"), Form::Text);
    grid->addWidget(tel_, 4, 1);
    grid->addWidget(kom_, 4, 2);
    auto* sms = new QPushButton(QStringLiteral("SMS-Wyślij"), this);
    sms->setObjectName(QStringLiteral("Command2"));
    grid->addWidget(sms, 4, 3);
    grid->addWidget(addBox(QStringLiteral("Text11"), QStringLiteral("email"), Form::Text), 5, 1, 1,
                    2);
    auto* email = new QPushButton(QStringLiteral("Email-Wyślij"), this);
    email->setObjectName(QStringLiteral("Command1"));
    grid->addWidget(email, 5, 3);

    grid->addWidget(panelLabel(QStringLiteral("Label9"), QStringLiteral("Data wyd.pr.jazdy"), this),
                    6, 0);
    grid->addWidget(addBox(QStringLiteral("xdwpj"), QStringLiteral("dwyd"), Form::Date), 6, 1);
    grid->addWidget(panelLabel(QStringLiteral("Label10"), QStringLiteral("UWAGI"), this), 7, 0,
                    Qt::AlignTop);
    grid->addWidget(addMemo(QStringLiteral("Edit1"), QStringLiteral("uwagi")), 7, 1, 1, 4);
    grid->setColumnStretch(2, 1);

    // Signals connected to signals: a click on either button is passed on for the host to act
    // upon.
    connect(email, &QPushButton::clicked, this, &Edkl::sendEmail);
    connect(sms, &QPushButton::clicked, this, &Edkl::sendSms);
    // `clicked` follows the user's action and not setChecked(), so setting the box from code would
    // neither copy nor clear an address. Its argument is the new state, which becomes `copy`.
    connect(przepisz_, &QCheckBox::clicked, this, &Edkl::copyAddress);
    // Comes last, because refreshed() uses the radio buttons built above.
    refresh();
}

// Reads the radio button and not the record, so a choice just made by the user already counts in
// leavePesel().
bool Edkl::personShown() const {
    return osoba_->isChecked();
}

// A record without the field `x`, or with anything but "O" in it, is shown as a company;
// Edkl2::leaving() takes a missing `x` for a person instead. hasField() is asked first so that
// text() is not called for a field that is not there.
void Edkl::refreshed() {
    const bool person =
        host_.kl.hasField(u"x") && host_.kl.text(QStringLiteral("x")) == QLatin1String("O");
    (person ? osoba_ : firma_)->setChecked(true);
    // Takes the residence postcode as the record now holds it, also after copyAddress() has
    // refreshed the panel.
    host_.values.jakkp = host_.kl.text(QStringLiteral("kod"));
}

// Checking the box copies the residence address, unchecking it clears the correspondence address.
// A UserError ends here as a message; other exceptions go on to the caller.
void Edkl::copyAddress(bool copy) {
    try {
        if (copy)
            data::copyResidence(host_.kl);
        else
            data::clearCorrespondence(host_.kl);
    } catch (const UserError& e) {
        host_.dialogs.message(
            {e.message(), QStringLiteral("Uwaga"), ui::Icon::Exclamation, ui::Buttons::Ok});
    }
    // Runs after a failure too, so the boxes show what the record holds and not what the user
    // asked for.
    refresh();
}

// Second half of the PESEL check, working on the answer that leavePesel() left in `ff66`. While
// that answer is Correct, entering `tel_`, `regon_` or `kom_` unlocks the PESEL box and moves the
// focus there.
void Edkl::entering(QWidget* box) {
    ClientPanel::entering(box);
    const bool correcting = host_.values.ff66 == data::PeselAnswer::Correct;
    // `tel_` is where leavePesel() sends the focus, so the lock is set both ways here: a Correct
    // answer opens the PESEL box, another one makes it read-only. The branch for `regon_` and
    // `kom_` can open the box but does not lock it.
    if (box == tel_) {
        pesel_->setReadOnly(!correcting);
        if (correcting)
            pesel_->setFocus(Qt::OtherFocusReason);
    } else if ((box == regon_ || box == kom_) && correcting) {
        pesel_->setReadOnly(false);
        pesel_->setFocus(Qt::OtherFocusReason);
    }
}

// The branches exclude one another: a PESEL is stored by leavePesel() itself and does not pass
// through leaveCommon().
void Edkl::leaving(QWidget* box) {
    if (box == kod_)
        leavePostcode(kod_, msc_);
    else if (box == pesel_)
        leavePesel();
    else
        leaveCommon(box);
}

// Stores the number before looking at it, so neither a company's number nor a wrong one is held
// back by the check. For a person the outcome is then put in `ff66` for entering() to use.
void Edkl::leavePesel() {
    store(pesel_);
    if (!personShown())
        return;
    // Drops the previous answer first, so that emptying the box after a Correct answer does not
    // bring the focus back again.
    host_.values.ff66 = data::PeselAnswer::None;
    // Spaces count as empty. Such a number is not checked: the box is locked and the method ends
    // without moving the focus.
    if (pesel_->text().trimmed().isEmpty()) {
        pesel_->setReadOnly(true);
        show(pesel_);
        return;
    }
    // The answer must be in `ff66` before the focus moves, since entering() reads it on arrival in
    // `tel_`. With Correct the focus goes on to `tel_` and straight back to an unlocked PESEL box;
    // otherwise it stays in `tel_` and the PESEL box is locked.
    host_.values.ff66 = data::checkPeselOnLeave(pesel_->text(), true, host_.dialogs);
    tel_->setFocus(Qt::OtherFocusReason);
}

} // namespace classes
