/*
 * Shows one WybdocState as a modal dialog. A click or typed text changes the state first, and
 * refresh() then copies the state back to the option buttons, the name box and the browse button,
 * so the widgets are a view and the state holds the choice. OK passes the state to
 * WybdocState::ok, whose result decides whether the window closes; the other ways out go through
 * reject(). choose() returns nothing, as the answer is left in the program object.
 */
#include "listings/windows/wybdoc.h"

#include "platform/ui/widgets/help_window.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace listings {

Wybdoc::Wybdoc(data::Program& program, ui::Dialogs& dialogs, QWidget* parent,
               const MergeFields& fields)
    : QDialog(parent), program_(program), dialogs_(dialogs) {
    setObjectName(QStringLiteral("wybdoc"));
    setWindowTitle(QStringLiteral("Wybór dokumentu MS Word"));
    ui::installHelp(this, QStringLiteral("wybdoc"));
    // CustomizeWindowHint switches off the default title bar buttons, so those wanted must be
    // named: the title and the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto* label = new QLabel(QStringLiteral(" Podaj nazwy dokumentów Microsoft Word   "), this);
    label->setObjectName(QStringLiteral("Label1"));

    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("Optiongroup1"));
    option1_ = new QRadioButton(QStringLiteral("Otwórz istniejący dokument"), group);
    option1_->setObjectName(QStringLiteral("Option1"));
    option2_ = new QRadioButton(QStringLiteral("Nowy dokument Word"), group);
    option2_->setObjectName(QStringLiteral("Option2"));
    // The group makes the two options exclusive, which refresh() has to allow for. It belongs to
    // the widget `group` and goes with it.
    auto* buttons = new QButtonGroup(group);
    buttons->addButton(option1_);
    buttons->addButton(option2_);
    auto picture = [&](const char* name, QStyle::StandardPixmap pixmap) {
        auto* b = new QToolButton(group);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(pixmap));
        b->setIconSize(QSize(32, 32));
        return b;
    };
    QToolButton* image2 = picture("Image2", QStyle::SP_FileDialogContentsView);
    QToolButton* image1 = picture("Image1", QStyle::SP_FileIcon);
    // The pictures do what the options beside them do; the keyboard goes to the options.
    image2->setToolTip(option1_->text());
    image1->setToolTip(option2_->text());
    for (QToolButton* image : {image1, image2})
        image->setFocusPolicy(Qt::NoFocus);
    auto* grid = new QGridLayout(group);
    grid->addWidget(image2, 0, 0);
    grid->addWidget(option1_, 0, 1);
    grid->addWidget(image1, 1, 0);
    grid->addWidget(option2_, 1, 1);

    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setMinimumWidth(320);
    command1_ = new QToolButton(this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    command1_->setToolTip(QStringLiteral("Wybierz Dokument Microsoft Word"));
    // Qt ignores the shortcut of a disabled button, so Ctrl+O does nothing while a new document is
    // chosen.
    command1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    // Enter in the name box presses this button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    cancel->setObjectName(QStringLiteral("Command3"));

    // The rows have no parent yet; addLayout below gives them to the window's layout.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(text1_, 1);
    nameRow->addWidget(command1_);
    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    commands->addWidget(ok);
    commands->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(group);
    layout->addLayout(nameRow);
    // The order of adding is the order on the screen, so the field list has to come before the row
    // of buttons. `fields` is read here and not kept.
    if (!fields.empty())
        addFieldList(*layout, fields);
    layout->addLayout(commands);

    // clicked comes from the user, not from setChecked, so refresh() can set the options without
    // calling setExisting again.
    connect(option1_, &QRadioButton::clicked, this, [this] { setExisting(true); });
    connect(option2_, &QRadioButton::clicked, this, [this] { setExisting(false); });
    connect(image2, &QToolButton::clicked, this, [this] { setExisting(true); });
    connect(image1, &QToolButton::clicked, this, [this] { setExisting(false); });
    // textEdited is likewise silent on setText. No refresh is needed, since the box already shows
    // the text just stored.
    connect(text1_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.name = t; });
    connect(command1_, &QToolButton::clicked, this, [this] {
        state_.browse(dialogs_);
        refresh();
        text1_->setFocus();
    });
    // When ok() returns false the window stays open with the focus in the name box, ready for a
    // name.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (state_.ok(program_, dialogs_)) {
            accept();
        } else {
            text1_->setFocus();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &Wybdoc::reject);
    // The first display comes from the state's defaults: Option1 checked, the name empty and its
    // box enabled.
    refresh();
}

void Wybdoc::addFieldList(QVBoxLayout& layout, const MergeFields& fields) {
    auto* label = new QLabel(QStringLiteral("Pola korespondencji, których może używać dokument "
                                            "(każde pod jedną z dwóch nazw):"),
                             this);
    label->setObjectName(QStringLiteral("Label2"));
    label->setWordWrap(true);
    auto* grid = new QTableWidget(static_cast<int>(fields.size()), 2, this);
    grid->setObjectName(QStringLiteral("Grid1"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Nazwa pola"), QStringLiteral("Druga nazwa (opis bez spacji)")});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the table for the next control instead of walking through its cells.
    grid->setTabKeyNavigation(false);
    for (int r = 0; r < static_cast<int>(fields.size()); ++r) {
        const MergeField& f = fields[static_cast<size_t>(r)];
        grid->setItem(r, 0, new QTableWidgetItem(f.name));
        grid->setItem(r, 1, new QTableWidgetItem(f.second));
    }
    // Both columns are fitted to their texts first; then the second takes what width is left.
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Up to eight fields in view; more scroll.
    const int rows = std::min(static_cast<int>(fields.size()), 8);
    // The hidden vertical header still gives the row height. With a header of 24, rows of 30 and a
    // frame of 1, three fields make 24 + 90 + 2 = 116.
    grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() +
                         rows * grid->verticalHeader()->defaultSectionSize() +
                         2 * grid->frameWidth());
    layout.addWidget(label);
    layout.addWidget(grid);
}

// The name is left alone, so one typed before a switch to a new document is there again after
// switching back.
void Wybdoc::setExisting(bool existing) {
    state_.existing = existing;
    refresh();
}

void Wybdoc::refresh() {
    // Both options are set because an exclusive group refuses to uncheck its checked button: for a
    // new document the first call changes nothing, and checking option2_ in the second releases
    // option1_.
    option1_->setChecked(state_.existing);
    option2_->setChecked(!state_.existing);
    // Unchanged text is not set again, which would move the caret. New text is shown from its
    // beginning, as a long path would otherwise show its end.
    if (text1_->text() != state_.name) {
        text1_->setText(state_.name);
        text1_->setCursorPosition(0);
    }
    text1_->setEnabled(state_.nameEnabled());
    command1_->setEnabled(state_.nameEnabled());
}

void Wybdoc::reject() {
    // "Anuluj", Esc and the close box: no merge.
    WybdocState::cancel(program_);
    QDialog::reject();
}

void Wybdoc::choose(data::Program& program, ui::Dialogs& dialogs, QWidget* parent,
                    const MergeFields& fields) {
    Wybdoc window(program, dialogs, parent, fields);
    window.exec();
}

} // namespace listings
