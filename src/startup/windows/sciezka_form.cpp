/*
 * Shows the data-folder form and carries its answers into the shared `program`. The constructor
 * fills the box and the list from the stored setting, and OK, Esc and the close box all lead to
 * runClosingCheck, which lets closingCheck decide. The dialog closes only on an outcome other than
 * Stay, and execSciezkaForm returns that outcome to the caller.
 */
#include "startup/windows/sciezka_form.h"

#include "platform/core/user_error.h"
#include "platform/ui/caption.h"
#include "platform/ui/widgets/help_window.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace startup {

SciezkaForm::SciezkaForm(DataFolderForm kind, data::Program& program, ui::Dialogs& dialogs,
                         QWidget* parent)
    : QDialog(parent), kind_(kind), program_(program), dialogs_(dialogs) {
    setObjectName(kind == DataFolderForm::Sciezka ? QStringLiteral("sciezka")
                                                  : QStringLiteral("sciezka2"));
    setWindowTitle(kFormCaption);
    ui::installHelp(this, QStringLiteral("sciezka"));
    setModal(true);
    // Only the start-up form stays above other windows and moves the working folder on opening.
    if (kind == DataFolderForm::Sciezka) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
        QDir::setCurrent(program_.mypath); // the form opens sciezka of the program folder
    }

    label19_ = new QLabel(QStringLiteral(" PODAJ FOLDER DLA BAZ DANYCH PROGRAMU KALMOR "), this);
    label19_->setObjectName(QStringLiteral("Label19"));
    QFont bold = label19_->font();
    bold.setBold(true);
    label19_->setFont(bold);

    text4_ = new QLineEdit(this);
    text4_->setObjectName(QStringLiteral("Text4"));
    text4_->setMinimumWidth(360);
    // lc119: the stored path, trimmed.
    text4_->setText(openingPath(program_.mypath));

    command6_ = new QToolButton(this);
    command6_->setObjectName(QStringLiteral("Command6"));
    command6_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    command6_->setAutoRaise(false);
    command6_->setToolTip(QStringLiteral("Wybierz folder"));
    command6_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));

    label20_ = new QLabel(QStringLiteral(" Strona kodowa tabel "), this);
    label20_->setObjectName(QStringLiteral("Label20"));
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    // The item data 0 marks "no page"; chosenCodePage turns it back into an empty optional.
    combo1_->addItem(kByMarks, 0);
    const std::optional<table::CodePage> stored = openingCodePage(program_.mypath);
    for (const table::CodePage& page : offeredCodePages()) {
        combo1_->addItem(page.description(), page.number());
        // The stored page must be preselected because OK writes back whatever the list shows; left
        // on the first entry, an untouched form would clear the setting. With no match the first
        // entry stays current.
        if (stored && *stored == page)
            combo1_->setCurrentIndex(combo1_->count() - 1);
    }
    label20_->setBuddy(combo1_);

    command1_ = new QPushButton(ui::accessKeyCaption(QStringLiteral("\\<OK")), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setAutoDefault(false);
    // As the default button, OK also answers Enter pressed in the path box.
    command1_->setDefault(true);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(text4_, 1);
    pathRow->addWidget(command6_);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(label20_);
    pageRow->addWidget(combo1_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label19_, 0, Qt::AlignHCenter);
    layout->addLayout(pathRow);
    layout->addLayout(pageRow);
    layout->addLayout(buttons);

    connect(command1_, &QPushButton::clicked, this, &SciezkaForm::runClosingCheck);
    connect(command6_, &QToolButton::clicked, this, &SciezkaForm::pickFolder);

    adjustSize();
    // Relies on adjustSize above for the final size. A 420 by 160 form on a free area of 1920 by
    // 1040 from the origin has centres (209, 79) and (959, 519), so it moves to (750, 440).
    if (!parent) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    text4_->setFocus();
}

void SciezkaForm::pickFolder() {
    // A cancelled picker replaces text typed in the box with the stored path.
    text4_->setText(pickDataFolder(program_.mypath, text4_->text(), dialogs_));
    text4_->setFocus();
}

void SciezkaForm::runClosingCheck() {
    ClosingResult result;
    try {
        // The page is passed on each run, so the overload that stores the list's choice together
        // with the folder is the one used here.
        result = closingCheck(kind_, program_.mypath, text4_->text(), chosenCodePage(), dialogs_);
    } catch (const UserError& e) {
        // sciezka could not be written: the form stays so the user can try again.
        dialogs_.message({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok, 0});
        text4_->setFocus();
        return;
    }
    if (result.outcome == ClosingOutcome::Stay) {
        text4_->setFocus();
        return;
    }
    // Set before done(), since the caller reads the outcome from the form after exec returns.
    outcome_ = result.outcome;
    // On EndProgram the shared values stay as they were, because the result carries no folder.
    if (outcome_ == ClosingOutcome::Accepted || outcome_ == ClosingOutcome::Closed) {
        program_.xdane = result.xdane;
        program_.stronaKodowa = result.stronaKodowa;
        QDir::setCurrent(program_.mypath);
    }
    // done() closes the dialog without going through reject(), so the check does not run a second
    // time.
    done(static_cast<int>(outcome_));
}

std::optional<table::CodePage> SciezkaForm::chosenCodePage() const {
    // An entry with 1250 as its data goes through the text "1250" to fromSetting.
    const int number = combo1_->currentData().toInt();
    return number == 0 ? std::nullopt : table::CodePage::fromSetting(QString::number(number));
}

// QDialog sends both Esc and the close box here. The base reject is not called, so the form cannot
// be dismissed past the check; on Stay it remains visible and the close is ignored.
void SciezkaForm::reject() {
    runClosingCheck();
}

ClosingOutcome execSciezkaForm(DataFolderForm kind, data::Program& program, ui::Dialogs& dialogs,
                               QWidget* parent) {
    SciezkaForm form(kind, program, dialogs, parent);
    // Blocks in its own event loop until done() is called; the form lives on the stack and is
    // destroyed on return.
    form.exec();
    return form.outcome();
}

} // namespace startup
