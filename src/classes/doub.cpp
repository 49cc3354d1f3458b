/*
 * Builds the top-up panel from small tables of captions and box names, then carries figures
 * between its boxes and the host's data. refresh() fills boxes from the two policy tables and the
 * commission values, while the resulting premium and collection come through setResulting().
 * Leaving a top-up box ends in a signal for the host; leaving a commission box stores all six
 * commission boxes, may split the commission again and then refreshes the panel. Boxes are looked
 * up by name, so the names in the constructor's tables and those in the lookups must agree.
 */
#include "classes/doub.h"

#include "platform/table/text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace classes {

namespace {

const QString kSumMask = QStringLiteral("999 999 999.99");
const QString kPremiumMask = QStringLiteral("99 999 999.99");
const QString kCollectionMask = QStringLiteral("999 999.99");
const QString kPercentMask = QStringLiteral("99.99");
const QString kAmountMask = QStringLiteral("99 999.99");

// A missing column and a table without a current row both give 0, so a 0 in a box can also mean
// that there was nothing to read.
double number(const table::WorkTable& t, const QString& field) {
    const int col = t.columnIndex(field);
    return col < 0 || t.currentRow() < 0 ? 0.0 : t.value(t.currentRow(), col).toNumber();
}

// Follows number(), with an empty string in place of 0. Trailing blanks are cut, so a code padded
// to its field's width reads the same as a plain one.
QString text(const table::WorkTable& t, const QString& field) {
    const int col = t.columnIndex(field);
    return col < 0 || t.currentRow() < 0 ? QString()
                                         : table::trimEnd(t.value(t.currentRow(), col).toText());
}

} // namespace

// findChild() searches the whole tree under the panel, so it also reaches the commission boxes,
// whose parent is the frame. An unknown name gives null.
AmountBox* Doub::box(const QString& name) {
    return findChild<AmountBox*>(name);
}

Doub::Doub(const DoubHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("doub"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(panelLabel(QStringLiteral("Label1"), QStringLiteral("Aktualne"), this), 0, 1);
    grid->addWidget(panelLabel(QStringLiteral("Label2"), QStringLiteral("Doubezpiecz."), this), 0,
                    2);
    grid->addWidget(panelLabel(QStringLiteral("Label3"), QStringLiteral("Wynikowe"), this), 0, 3);
    struct Row {
        const char* caption;
        const char* current;
        const char* topUp;
        const char* resulting;
        const QString& mask;
    };
    const Row rows[] = {
        {"Suma ubezp.", "Text2", "Text1", "Text7", kSumMask},
        {"PRZYPIS", "Text3", "xprz", "Text6", kPremiumMask},
        {"INKASO", "Text4", "xin", "Text5", kCollectionMask},
    };
    int r = 1;
    for (const Row& row : rows) {
        // The label numbers run on from the three headings: r = 1 gives Label4 and r = 3 gives
        // Label6. The frame then has Label7, its heading Label8, and the shares Label9 to Label11.
        grid->addWidget(
            panelLabel(QStringLiteral("Label%1").arg(3 + r), QString::fromUtf8(row.caption), this),
            r, 0);
        auto* current = new AmountBox(QString::fromLatin1(row.current), row.mask, this);
        auto* topUp = new AmountBox(QString::fromLatin1(row.topUp), row.mask, this);
        auto* resulting = new AmountBox(QString::fromLatin1(row.resulting), row.mask, this);
        current->setReadOnly(true);
        resulting->setReadOnly(true);
        grid->addWidget(current, r, 1);
        grid->addWidget(topUp, r, 2);
        grid->addWidget(resulting, r, 3);
        // take() comes before the signal, so a host that calls topUpPremium() or its siblings in
        // its handler reads the box after it has taken the entry.
        connect(topUp, &PanelBox::left, this, [this, topUp] {
            topUp->take();
            emit topUpChanged();
        });
        ++r;
    }
    sum_ = box(QStringLiteral("Text1"));
    premium_ = box(QStringLiteral("xprz"));
    collection_ = box(QStringLiteral("xin"));

    auto* frame = new QGroupBox(QStringLiteral("Prowizja"), this);
    frame->setObjectName(QStringLiteral("Label7"));
    auto* cg = new QGridLayout(frame);
    cg->addWidget(panelLabel(QStringLiteral("Label8"), QStringLiteral("Podaj"), frame), 0, 1, 1, 2,
                  Qt::AlignHCenter);
    struct Share {
        const char* caption;
        const char* percent;
        const char* amount;
    };
    const Share shares[] = {
        {"wg umowy :", "xpr", "xkwpr"},
        {"dla Agenta :", "xpra", "xkwpra"},
        {"dla Biura    :", "xprb", "xkwprb"},
    };
    int s = 1;
    for (const Share& share : shares) {
        cg->addWidget(panelLabel(QStringLiteral("Label%1").arg(8 + s),
                                 QString::fromUtf8(share.caption), frame),
                      s, 0);
        for (int i = 0; i < 2; ++i) {
            auto* b = new AmountBox(QString::fromLatin1(i == 0 ? share.percent : share.amount),
                                    i == 0 ? kPercentMask : kAmountMask, frame);
            b->setEnabled(false);
            cg->addWidget(b, s, 1 + i);
            connect(b, &PanelBox::left, this, [this, b] { leaveCommission(b); });
        }
        ++s;
    }
    grid->addWidget(frame, 4, 0, 1, 4);
    xpr_ = box(QStringLiteral("xpr"));
    xkwpr_ = box(QStringLiteral("xkwpr"));
    xpra_ = box(QStringLiteral("xpra"));
    xkwpra_ = box(QStringLiteral("xkwpra"));
    xprb_ = box(QStringLiteral("xprb"));
    xkwprb_ = box(QStringLiteral("xkwprb"));

    auto* save = new QPushButton(QStringLiteral("Zapamiętaj zmiany"), this);
    save->setObjectName(QStringLiteral("Command1"));
    auto* cancel = new QPushButton(QStringLiteral("Powrót/Anuluj zmiany"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    grid->addWidget(save, 5, 1, 1, 2);
    grid->addWidget(cancel, 5, 3);
    // Neither button changes data here. An edited commission value is already in the host's
    // Commission once its box is left, so undoing it on cancel is up to the host.
    connect(save, &QPushButton::clicked, this, &Doub::saveRequested);
    connect(cancel, &QPushButton::clicked, this, &Doub::cancelRequested);
    // Must stay last: it writes through the six commission pointers set above.
    refresh();
}

double Doub::topUpSum() const {
    return sum_->value();
}

double Doub::topUpPremium() const {
    return premium_->value();
}

double Doub::topUpCollection() const {
    return collection_->value();
}

// refresh() leaves these two boxes alone, so the figures stand until the host sets them again.
void Doub::setResulting(double premium, double collection) {
    findChild<AmountBox*>(QStringLiteral("Text6"))->setValue(premium);
    findChild<AmountBox*>(QStringLiteral("Text5"))->setValue(collection);
}

void Doub::refresh() {
    box(QStringLiteral("Text2"))->setValue(number(host_.pol, QStringLiteral("sgwar")));
    box(QStringLiteral("Text3"))->setValue(number(host_.pol, QStringLiteral("przyp")));
    box(QStringLiteral("Text4"))->setValue(number(host_.pol, QStringLiteral("ink0")));
    // Read from the policy after the top-up, unlike the three current values above.
    box(QStringLiteral("Text7"))->setValue(number(host_.polr, QStringLiteral("sgwar")));
    const data::Commission& c = host_.commission;
    xpr_->setValue(c.xpr);
    xkwpr_->setValue(c.xkwpr);
    xpra_->setValue(c.xpra);
    xkwpra_->setValue(c.xkwpra);
    xprb_->setValue(c.xprb);
    xkwprb_->setValue(c.xkwprb);
}

// Copies all six boxes, not just the one left, so the split starts from exactly what the panel
// shows.
void Doub::leaveCommission(AmountBox* b) {
    b->take();
    data::Commission& c = host_.commission;
    const QString agent = text(host_.polr, QStringLiteral("agent"));
    c.xpr = xpr_->value();
    c.xkwpr = xkwpr_->value();
    c.xpra = xpra_->value();
    c.xkwpra = xkwpra_->value();
    c.xprb = xprb_->value();
    c.xkwprb = xkwprb_->value();
    // The box that was left decides which figures are the given ones, percentages or amounts.
    // Leaving an office box, xprb or xkwprb, runs neither split, so its value stays as entered.
    if (b == xpr_ || b == xpra_)
        data::splitByPercent(c, agent, topUpCollection());
    else if (b == xkwpr_ || b == xkwpra_)
        data::splitByAmount(c, agent);
    // Shows what the split put into the host's values, and does so before the host hears of the
    // change.
    refresh();
    emit commissionChanged();
}

} // namespace classes
