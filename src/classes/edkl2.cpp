/*
 * Builds a short form over two records: most boxes are given the host's current table, the
 * locality box is not. Leaving the postcode starts the lookup, and leaving the PESEL stores and
 * checks it on the spot, so the focus is decided in leaving() without an entering() step as in
 * Edkl. The other boxes go through leaveCommon().
 */
#include "classes/edkl2.h"

#include <QGridLayout>
#include <QLabel>

namespace classes {

// `current` is kept as a reference and its address is given to the boxes, so the record must
// outlive the panel.
Edkl2::Edkl2(const ClientHost& host, data::EditedRecord& current, QWidget* parent)
    : ClientPanel(host, parent), current_(current) {
    setObjectName(QStringLiteral("edkl2"));
    auto* grid = new QGridLayout(this);
    auto* heading = panelLabel(QStringLiteral("Label1"), QStringLiteral("Dane Klienta"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 0, 1, 4);
    grid->addWidget(panelLabel(QStringLiteral("Label2"), QStringLiteral("Klient:"), this), 1, 0);
    grid->addWidget(
        addBox(QStringLiteral("Text1"), QStringLiteral("norek"), Form::FirstUpper, 30, &current_),
        1, 1, 1, 3);
    grid->addWidget(panelLabel(QStringLiteral("Label3"), QStringLiteral("Kod i Miejcowość"), this),
                    2, 0);
    kod_ = addBox(QStringLiteral("Text4"), QStringLiteral("kod"), Form::Postcode, 0, &current_);
    // No record is passed here, unlike for the boxes around it, so the locality stays with the
    // default of addBox().
    msc_ = addBox(QStringLiteral("Text5"), QStringLiteral("msc"), Form::FirstUpper, 30);
    grid->addWidget(kod_, 2, 1);
    grid->addWidget(msc_, 2, 2, 1, 2);
    grid->addWidget(
        panelLabel(QStringLiteral("Label4"), QStringLiteral("Ulica / Nr domu i lokalu"), this), 3,
        0);
    grid->addWidget(
        addBox(QStringLiteral("Text6"), QStringLiteral("ul"), Form::FirstUpper, 40, &current_), 3,
        1);
    grid->addWidget(
        addBox(QStringLiteral("Text15"), QStringLiteral("nr_dom"), Form::AllUpper, 40, &current_),
        3, 2);
    grid->addWidget(
        addBox(QStringLiteral("Text155"), QStringLiteral("nr_m"), Form::AllUpper, 40, &current_), 3,
        3);
    grid->addWidget(panelLabel(QStringLiteral("Label5"), QStringLiteral("PESEL"), this), 4, 0);
    pesel_ = addBox(QStringLiteral("Text7"), QStringLiteral("psl"), Form::Digits, 11, &current_);
    grid->addWidget(pesel_, 4, 1);
    grid->setColumnStretch(2, 1);
    refresh();
}

void Edkl2::refreshed() {
    // Read from `current_`, the record behind `kod_`, where Edkl reads the client record.
    host_.values.jakkp = current_.text(QStringLiteral("kod"));
}

void Edkl2::leaving(QWidget* box) {
    if (box == kod_) {
        leavePostcode(kod_, msc_);
        return;
    }
    if (box == pesel_) {
        store(pesel_);
        const bool person =
            !current_.hasField(u"x") || current_.text(QStringLiteral("x")) == QLatin1String("O");
        // The number is already stored at this point, so the answer decides about the focus and
        // not about saving.
        host_.values.ff66 = data::checkPeselOnLeave(pesel_->text(), person, host_.dialogs);
        // The return skips leaveCommon(), because the user is sent back into the box and has not
        // finished with it. With another answer the PESEL box falls through to leaveCommon()
        // below.
        if (host_.values.ff66 == data::PeselAnswer::Correct) {
            pesel_->setReadOnly(false);
            pesel_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    leaveCommon(box);
}

} // namespace classes
