/*
 * Plays the host for the class library's panels: they signal what they want, and small lambdas
 * answer from agency_ and the value structs kept here. The two client tabs work over the same kl
 * table and clientValues_, so a move on one refreshes both. The pages are created in the
 * constructor, after the members they use. Qt's parent chain owns the widgets, and the window
 * keeps plain pointers to the few it updates later.
 */
#include "tools/panel-demo/demo_window.h"

#include "classes/doub.h"
#include "classes/edkl.h"
#include "classes/edkl2.h"
#include "classes/info.h"
#include "classes/mo_wsp.h"
#include "classes/szuk.h"
#include "classes/wstep.h"
#include "platform/table/text.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace demo {

namespace {

QPushButton* button(const QString& caption, QWidget* parent) {
    return new QPushButton(caption, parent);
}

QLabel* note(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #555;"));
    return l;
}

} // namespace

// Initialisation follows the declaration order in the header. agency_ comes first because book_,
// kl_ and kl2_ are built from its tables, and they must name the member: the parameter has been
// moved from by then.
DemoWindow::DemoWindow(DemoAgency agency, QWidget* parent)
    : QTabWidget(parent), agency_(std::move(agency)), dialogs_(this),
      book_(std::make_unique<data::PostcodeBook>(agency_.kodypocz)), kl_(agency_.kl),
      kl2_(agency_.kl) {
    setWindowTitle(QStringLiteral("Panele biblioteki klas"));
    // Captions double as picture names through pages(), so they must stay usable as file names.
    // The edkl tab has to remain first, as the screenshot run returns to index 0 for the box its
    // popup opens over.
    addTab(clientPage(false), QStringLiteral("edkl"));
    addTab(clientPage(true), QStringLiteral("edkl2"));
    addTab(doubPage(), QStringLiteral("doub"));
    addTab(znizkiPage(), QStringLiteral("znizki"));
    addTab(moWspPage(), QStringLiteral("mo_wsp"));
    addTab(szukPage(), QStringLiteral("szuk"));
    addTab(kalenPage(), QStringLiteral("kalen"));
    addTab(wstepPage(), QStringLiteral("wstep"));
    addTab(infoPage(), QStringLiteral("info"));
}

DemoWindow::~DemoWindow() = default;

std::vector<std::pair<QString, QWidget*>> DemoWindow::pages() const {
    std::vector<std::pair<QString, QWidget*>> out;
    for (int i = 0; i < count(); ++i)
        out.push_back({tabText(i), widget(i)});
    return out;
}

void DemoWindow::showValues() {
    if (!valuesLabel_)
        return;
    const auto& v = clientValues_;
    // newkod2 is shown as a dash while it holds no value.
    valuesLabel_->setText(QStringLiteral("jakkp: \"%1\"   ff66: %2   newkod2: %3")
                              .arg(v.jakkp)
                              .arg(static_cast<int>(v.ff66))
                              .arg(v.newkod2 ? QString::number(*v.newkod2) : QStringLiteral("–")));
}

// `reduced` picks the panel class and the edited record it works on. Only the full variant adds
// the e-mail and SMS replies and the values line.
QWidget* DemoWindow::clientPage(bool reduced) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* nav = new QHBoxLayout;
    auto* prev = button(QStringLiteral("< Poprzedni klient"), page);
    auto* next = button(QStringLiteral("Następny klient >"), page);
    auto* revert = button(QStringLiteral("Cofnij zmiany rekordu"), page);
    nav->addWidget(prev);
    nav->addWidget(next);
    nav->addWidget(revert);
    nav->addStretch();
    layout->addLayout(nav);
    const classes::ClientHost host{reduced ? kl2_ : kl_, *book_, clientValues_, dialogs_};
    classes::ClientPanel* panel = nullptr;
    if (reduced) {
        panel = new classes::Edkl2(host, kl2_, page);
    } else {
        auto* edkl = new classes::Edkl(host, page);
        // Nothing is sent: the host replies with a message box, for e-mail here and for SMS below.
        connect(edkl, &classes::Edkl::sendEmail, this, [this] {
            dialogs_.message({QStringLiteral("Wysłanie e-maila należy do programu, który umieszcza "
                                             "panel.\t"),
                              QStringLiteral("Komunikat"), ui::Icon::Information, ui::Buttons::Ok});
        });
        connect(edkl, &classes::Edkl::sendSms, this, [this] {
            dialogs_.message({QStringLiteral("Wysłanie SMS-a należy do programu, który umieszcza "
                                             "panel.\t"),
                              QStringLiteral("Komunikat"), ui::Icon::Information, ui::Buttons::Ok});
        });
        panel = edkl;
    }
    clientPanels_.push_back(panel);
    layout->addWidget(panel);
    // This host lets the user change any box: entering one makes it editable.
    connect(panel, &classes::ClientPanel::boxEntered, this, [this](QWidget* box) {
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->setReadOnly(false);
        showValues();
    });
    // Moving past either end keeps a record current: with 5 rows, a step forward that ends at eof
    // goes to row 4, and a step back that ends at eof goes to the top. The cursor belongs to the
    // one kl table, so both panels must refresh; otherwise the other tab would still show the
    // previous client.
    auto move = [this](int step) {
        table::WorkTable& kl = agency_.kl;
        kl.skip(step);
        if (kl.eof())
            step > 0 ? kl.goTo(kl.rowCount() - 1) : kl.goTop();
        for (auto* p : clientPanels_)
            p->refresh();
        showValues();
    };
    connect(prev, &QPushButton::clicked, this, [move] { move(-1); });
    connect(next, &QPushButton::clicked, this, [move] { move(1); });
    connect(revert, &QPushButton::clicked, panel, &classes::ClientPanel::revert);
    if (!reduced) {
        valuesLabel_ = new QLabel(page);
        valuesLabel_->setObjectName(QStringLiteral("values"));
        layout->addWidget(valuesLabel_);
        showValues();
    }
    layout->addWidget(
        note(QStringLiteral("Pola są tylko do odczytu, dopóki się do nich nie wejdzie; "
                            "opuszczenie pola zapisuje rekord w kopii tabeli kl. "
                            "Prawy przycisk myszy otwiera menu narzędzi."),
             page));
    layout->addStretch();
    return page;
}

QWidget* DemoWindow::doubPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(
        QStringLiteral("Polisa %1, agent %2")
            .arg(agency_.policyCaption,
                 table::trimEnd(agency_.polr.value(0, QStringLiteral("agent")).toText())),
        page));
    // The contract's commission and the agent's share as the host would read them.
    commission_.xpr = 15;
    // The two shares add up to the whole, 10 + 5 = 15, and are in place before the panel is
    // constructed with them.
    commission_.xpra = 10;
    commission_.xprb = 5;
    auto* doub = new classes::Doub({agency_.pol, agency_.polr, commission_}, page);
    layout->addWidget(doub);
    // These are object names inside Doub, and each must exist: the result of findChild is used
    // without a test.
    for (const char* name : {"xpr", "xkwpr", "xpra", "xkwpra"})
        doub->findChild<QWidget*>(QString::fromLatin1(name))->setEnabled(true);
    // The host's figures after the top-up: what the policy has plus what is added.
    auto results = [this, doub] {
        // The base is read from pol and the sum written to polr, so repeated runs do not pile up.
        // With sgwar 1000 and a top-up of 200, polr gets 1200 each time, not 1400 on the second
        // run.
        const double przyp = agency_.pol.value(0, QStringLiteral("przyp")).toNumber();
        const double ink0 = agency_.pol.value(0, QStringLiteral("ink0")).toNumber();
        const double sgwar = agency_.pol.value(0, QStringLiteral("sgwar")).toNumber();
        agency_.polr.setValue(0, QStringLiteral("sgwar"),
                              table::Value::number(sgwar + doub->topUpSum()));
        doub->setResulting(przyp + doub->topUpPremium(), ink0 + doub->topUpCollection());
        doub->refresh();
    };
    connect(doub, &classes::Doub::topUpChanged, this, results);
    // Run once by hand so the figures are filled before the first topUpChanged.
    results();
    layout->addWidget(
        note(QStringLiteral("Prowizja: zmiana procentu umowy lub agenta dzieli prowizję "
                            "od inkasa doubezpieczenia; zmiana kwoty umowy lub agenta "
                            "wylicza kwotę biura."),
             page));
    layout->addStretch();
    return page;
}

QWidget* DemoWindow::znizkiPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* panel = new classes::Znizki(znizkiValues_, page);
    panel->setDiscounts(agency_.discounts);
    panel->setZnzw(agency_.znzw);
    layout->addWidget(panel);
    // The catalogue and the new-discount part open and close together: a request to add shows
    // both, a request to end hides both.
    connect(panel, &classes::Znizki::addRequested, this, [panel] {
        panel->showCatalogue(true);
        panel->showNewDiscount(true);
    });
    connect(panel, &classes::Znizki::endRequested, this, [panel] {
        panel->showCatalogue(false);
        panel->showNewDiscount(false);
    });
    connect(panel, &classes::Znizki::removeRequested, this, [this, panel] {
        auto* grid = panel->findChild<QTableWidget*>(QStringLiteral("Grid1"));
        // The grid row serves as an index into agency_.discounts, which holds while the grid lists
        // them in that order from row 0. currentRow() is -1 when there is no current cell.
        const int row = grid->currentRow();
        if (row >= 0 && row < static_cast<int>(agency_.discounts.size())) {
            agency_.discounts.erase(agency_.discounts.begin() + row);
            panel->setDiscounts(agency_.discounts);
        }
    });
    return page;
}

QWidget* DemoWindow::moWspPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid1 = new QTableWidget(1, 2, page);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->setHorizontalHeaderLabels(
        {QStringLiteral("Polisa"), QStringLiteral("Współwłaściciele")});
    grid1->setItem(0, 0, new QTableWidgetItem(agency_.policyCaption));
    grid1->setItem(0, 1, new QTableWidgetItem(QString::number(agency_.wsp.rowCount())));
    grid1->resizeColumnsToContents();
    grid1->horizontalHeader()->setStretchLastSection(true);
    grid1->setMaximumHeight(90);
    auto* show = button(QStringLiteral("Pokaż współwłaścicieli"), page);
    auto* panel = new classes::MoWsp(page);
    panel->setWsp(agency_.wsp);
    panel->caption()->setText(
        QStringLiteral("Współwłaściciele polisy %1").arg(agency_.policyCaption));
    layout->addWidget(grid1);
    layout->addWidget(show, 0, Qt::AlignLeft);
    layout->addWidget(panel);
    layout->addStretch();
    connect(show, &QPushButton::clicked, panel, &QWidget::show);
    // The page is not on screen yet; on a child widget show() only marks it to appear together
    // with its parent.
    panel->show();
    return page;
}

QWidget* DemoWindow::szukPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* szuk = new classes::Szuk(page);
    auto* list = new QListWidget(page);
    // Filled once, in table order, so list row r is table row r. Trailing blanks are cut from
    // norek.
    for (int r = 0; r < agency_.kl.rowCount(); ++r)
        list->addItem(table::trimEnd(agency_.kl.value(r, QStringLiteral("norek")).toText()));
    layout->addWidget(szuk);
    layout->addWidget(list);
    // The host's search: the first client whose name begins with the text.
    connect(szuk, &classes::Szuk::searchEdited, list, [list](const QString& text) {
        // The scan stops at the first match in table order. Empty text is a prefix of everything
        // and selects row 0; when nothing matches, the earlier selection stays.
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                list->setCurrentRow(i);
                return;
            }
        }
    });
    connect(szuk, &classes::Szuk::cancelRequested, szuk->xszuk(), &QLineEdit::clear);
    return page;
}

QWidget* DemoWindow::kalenPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* picked = new QLabel(QStringLiteral("xx7: \"\""), page);
    auto* again = button(QStringLiteral("Pokaż kalendarz"), page);
    // The calendar sits alone in this margin-free holder. The button below shows the holder, not
    // the calendar, so bringing it back depends on the holder being what was hidden.
    auto* holder = new QWidget(page);
    auto* hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* kalen = new classes::Kalen(kalenValues_, holder);
    hl->addWidget(kalen);
    layout->addWidget(holder);
    layout->addWidget(picked);
    layout->addWidget(again, 0, Qt::AlignLeft);
    layout->addStretch();
    // The date is read from kalenValues_, the object the calendar was built with, so the calendar
    // has to store its choice there before it emits picked.
    connect(kalen, &classes::Kalen::picked, this, [this, picked] {
        picked->setText(
            QStringLiteral("xx7: \"%1\"   yy7: %2")
                .arg(kalenValues_.xx7, kalenValues_.yy7.toString(QStringLiteral("dd-MM-yyyy"))));
    });
    connect(again, &QPushButton::clicked, holder, &QWidget::show);
    return page;
}

QWidget* DemoWindow::wstepPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* wstep = new classes::Wstep(page);
    auto* start = button(QStringLiteral("Pokaż"), page);
    auto* stop = button(QStringLiteral("Ukryj"), page);
    auto* row = new QHBoxLayout;
    row->addWidget(start);
    row->addWidget(stop);
    row->addStretch();
    layout->addWidget(wstep);
    layout->addLayout(row);
    layout->addStretch();
    connect(start, &QPushButton::clicked, wstep, &classes::Wstep::start);
    connect(stop, &QPushButton::clicked, wstep, &classes::Wstep::stop);
    // Started here just as the button would, so the tab does not wait for a first click.
    wstep->start();
    return page;
}

QWidget* DemoWindow::infoPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new classes::Info(page));
    layout->addStretch();
    return page;
}

} // namespace demo
