/*
 * Runs the modal window where the user moves dictionary fields into or out of the set that the
 * listing window offers. AdminiState does the reading and changing; the widgets are views of it,
 * refilled after a successful change. The lists and the state are joined by row number, so a list
 * must be filled in the state's own order. A UserError raised by an action ends in a message box
 * and leaves the window open, while one raised during construction stops it from opening. The
 * result reaches the caller through the stored outcome, not through the dialog's return code.
 */
#include "listings/windows/admini.h"

#include "platform/core/user_error.h"
#include "platform/ui/widgets/help_window.h"
#include "startup/sciezka.h"
#include "startup/windows/sciezka_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace listings {

namespace {

// The plus and minus pictures of the two list buttons.
QIcon signIcon(bool plus) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(plus ? QColor(0x2e, 0x8b, 0x35) : QColor(0xc0, 0x39, 0x2b));
    // Both bars are centred on (8, 8) of the 16 by 16 picture: this one spans x 1.5 to 14.5 and y
    // 6 to 10, and the plus adds the same bar turned upright.
    p.drawRoundedRect(QRectF(1.5, 6, 13, 4), 1, 1);
    if (plus)
        p.drawRoundedRect(QRectF(6, 1.5, 4, 13), 1, 1);
    return QIcon(pm);
}

// A spanner for the window's corner.
QIcon toolsIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x5f, 0x6b), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 12), QPointF(10, 6));
    p.setPen(QPen(QColor(0x55, 0x5f, 0x6b), 2));
    p.setBrush(Qt::NoBrush);
    // The ring of radius 3 round (11, 5) covers the handle's end at (10, 6), so the two join;
    // without a brush it stays hollow.
    p.drawEllipse(QPointF(11, 5), 3, 3);
    return QIcon(pm);
}

QPushButton* button(const char* name, const QString& caption, const QIcon& icon, QWidget* parent) {
    auto* b = new QPushButton(icon, caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in a
    // list would then click one of them.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// The state is read in the initialiser list, before any widget exists. If that throws, the
// destructor does not run, so it never sees the timer pointer unset.
Admini::Admini(data::Program& program, ui::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), program_(program), dialogs_(dialogs),
      state_(program.mypath, program.environment->sharedCollation()) {
    setObjectName(QStringLiteral("admini"));
    setWindowTitle(AdminiState::kCaption);
    ui::installHelp(this, QStringLiteral("admini"));
    setWindowIcon(toolsIcon());
    setModal(true);

    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->addItems(AdminiState::tableEntries());
    // Filling an empty combo box selects its first entry; -1 undoes that, so no table looks picked
    // before the user picks one.
    combo1_->setCurrentIndex(-1);
    label3_ = label("Label3", state_.fieldLabel(), this);
    list2_ = new QListWidget(this);
    list2_->setObjectName(QStringLiteral("List2"));

    auto* dodaj =
        button("Command1", QStringLiteral("&Dodaj do listy pól  do wyboru"), signIcon(true), this);
    auto* usun =
        button("Command2", QStringLiteral("&Usuń z listy pól do wyboru"), signIcon(false), this);
    auto* sciezka = button("Command3", QStringLiteral("Ścieżka do &baz KALMOR"),
                           style()->standardIcon(QStyle::SP_DriveHDIcon), this);
    auto* koniec = button("Command4", QStringLiteral("&Koniec"),
                          style()->standardIcon(QStyle::SP_DialogCloseButton), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("Label1", AdminiState::kChoosableLabel, this), 0, 0);
    // The left list spans rows 1 to 4, beside the combo box, label and second list. Row 3 alone
    // stretches, and since both lists cross it, both grow with the window.
    grid->addWidget(list1_, 1, 0, 4, 1);
    grid->addWidget(label("Label2", AdminiState::kTableLabel, this), 0, 1);
    grid->addWidget(combo1_, 1, 1);
    grid->addWidget(label3_, 2, 1);
    grid->addWidget(list2_, 3, 1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dodaj);
    buttons->addWidget(usun);
    buttons->addStretch(1);
    buttons->addWidget(sciezka);
    buttons->addWidget(koniec);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setRowStretch(3, 1);
    resize(760, 480);

    statusTimer_ = new QTimer(this);
    statusTimer_->setObjectName(QStringLiteral("statusTimer"));
    statusTimer_->setSingleShot(true);
    statusTimer_->setInterval(AdminiState::kStatusMs);
    connect(statusTimer_, &QTimer::timeout, this, [this] { dialogs_.clearStatus(); });

    // `activated` comes only from the user's choice, so the index set above in code does not load
    // a table.
    connect(combo1_, &QComboBox::activated, this, &Admini::pickTable);
    connect(dodaj, &QPushButton::clicked, this, &Admini::add);
    // A double click makes its item current first, so add() can read the current row just as it
    // does for the button.
    connect(list2_, &QListWidget::itemDoubleClicked, this, &Admini::add);
    connect(usun, &QPushButton::clicked, this, &Admini::remove);
    connect(sciezka, &QPushButton::clicked, this, &Admini::openDataFolder);
    connect(koniec, &QPushButton::clicked, this, &QDialog::accept);

    refreshChoosable(0);
    // This runs inside the constructor, so the box about damaged records comes before exec() shows
    // the window.
    showDamaged(damagedFieldsText(state_.choosableDamaged()));
}

// An empty text raises no box, so callers pass on whatever they get without testing it.
void Admini::showDamaged(const QString& text) {
    if (!text.isEmpty())
        dialogs_.message(
            {text, QStringLiteral("UWAGA"), ui::Icon::Exclamation, ui::Buttons::Ok, 0});
}

// The timer is a child widget's object and outlives this body, so it can still be asked. Once it
// is gone, its timeout could no longer clear the text.
Admini::~Admini() {
    // A status text still showing goes with the window.
    if (statusTimer_->isActive())
        dialogs_.clearStatus();
}

AdminiOutcome Admini::run(data::Program& program, ui::Dialogs& dialogs, QWidget* parent) {
    std::unique_ptr<Admini> window;
    try {
        window = std::make_unique<Admini>(program, dialogs, parent);
    } catch (const UserError& e) {
        dialogs.message({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok});
        return AdminiOutcome::Closed;
    }
    // Only construction is guarded above; the window's own actions show their errors themselves.
    // The outcome is copied out before the window is destroyed on return.
    window->exec();
    return window->outcome();
}

void Admini::showError(const QString& text) {
    dialogs_.message({text, QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok});
}

void Admini::showStatus(const QString& text) {
    dialogs_.showStatus(text);
    // Starting a running timer begins its interval again, so a second text gets its full time.
    statusTimer_->start();
}

void Admini::refreshChoosable(int current) {
    list1_->clear();
    list1_->addItems(state_.choosableDescriptions());
    // The count test must come first: with no rows the upper bound would be -1, below the lower
    // one, which std::clamp does not allow. After the last of five rows goes, current is 4 and the
    // count 4, so row 3 is selected; a negative row becomes 0.
    if (list1_->count() > 0)
        list1_->setCurrentRow(std::clamp(current, 0, list1_->count() - 1));
}

void Admini::pickTable(int index) {
    if (index < 0)
        return;
    try {
        state_.pickTable(combo1_->itemText(index));
    } catch (const UserError& e) {
        showError(e.message());
        return;
    }
    // Reached only when the state has taken the new table; after an error the label and the field
    // list keep their former content.
    label3_->setText(state_.fieldLabel());
    list2_->clear();
    list2_->addItems(state_.bazkaDescriptions());
    if (list2_->count() > 0)
        list2_->setCurrentRow(0);
    showDamaged(state_.bazkaDamagedText());
}

void Admini::add() {
    // The row is -1 when nothing is selected and is passed on as it is. bazka() is indexed with it
    // only after a status came back, so the state must give none for a row outside its list.
    const int row = list2_->currentRow();
    std::optional<QString> status;
    try {
        status = state_.add(row, dialogs_);
    } catch (const UserError& e) {
        showError(e.message());
        return;
    }
    if (!status)
        return;
    refreshChoosable(state_.choosableRowOf(state_.bazka()[static_cast<size_t>(row)].opis));
    showStatus(*status);
    list1_->setFocus();
}

void Admini::remove() {
    const int row = list1_->currentRow();
    std::optional<QString> status;
    try {
        status = state_.remove(row);
    } catch (const UserError& e) {
        showError(e.message());
        return;
    }
    if (!status)
        return;
    // The same row number is selected again, so the entry that followed the removed one becomes
    // current.
    refreshChoosable(row);
    showStatus(*status);
    list1_->setFocus();
}

void Admini::openDataFolder() {
    if (startup::execSciezkaForm(startup::DataFolderForm::Sciezka2, program_, dialogs_, this) ==
        startup::ClosingOutcome::EndProgram) {
        // Set before reject(), because run() reads the outcome as soon as the modal loop ends.
        outcome_ = AdminiOutcome::EndProgram;
        reject();
        return;
    }
    try {
        // Any other way of closing the form may have left new stored values, so both are read
        // again. program_ is a reference, so the caller's object changes too.
        program_.xdane = startup::readXdane(program_.mypath);
        program_.stronaKodowa = startup::readStoredCodePage(program_.mypath);
    } catch (const UserError& e) {
        showError(e.message());
    }
}

} // namespace listings
