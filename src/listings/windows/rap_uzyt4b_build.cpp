// The listing window's controls, their layout and their signals.
#include "classes/moverlists.h"
#include "listings/criterion.h"
#include "listings/criterion_value.h"
#include "listings/windows/rap_uzyt4b.h"
#include "listings/windows/rap_uzyt4b_parts.h"
#include "platform/ui/caption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace listings {

using namespace listing_window;

namespace {

// The captions hold Polish letters, hence fromUtf8(). A backslash and < stand ahead of the access
// key's letter, as in "\<Koniec".
QString caption(const char* text) {
    return ui::accessKeyCaption(QString::fromUtf8(text));
}

// The plus and minus pictures of the sort buttons.
QIcon signPicture(bool plus) {
    // Both pictures share the horizontal stroke from x 3 to 13 at mid-height; the plus adds the
    // vertical one, and the minus is the same picture without it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(0, 110, 0), 3));
    p.drawLine(3, 8, 13, 8);
    if (plus)
        p.drawLine(8, 3, 8, 13);
    return QIcon(pixmap);
}

// The sign cell offers only the six signs.
class SignDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The editor comes back without the cell's value; the view calls setEditorData() next to
    // select it. The box is not editable, so no other text can be typed. As a child of the given
    // parent it needs no deleting here.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("signEditor"));
        box->addItems(signTexts());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        // findText() gives -1 for a text that is not in the list, and max() turns that into 0.
        // Such a cell opens on the first sign, and committing the editor then writes that sign.
        // The spaces around the cell's text are cut first, because the search needs an exact
        // match.
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString().trimmed())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // Changing the cell this way makes the grid emit cellChanged, so a sign picked here
        // reaches gridEdited() just like a typed value.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

} // namespace

// Runs once, from the constructor, when state_ already exists. It makes the controls, lays them
// out, fills the field picker and connects the signals last, so that nothing done while building
// calls a handler. The window is the parent of the controls and deletes them; the member pointers
// own nothing.
void RapUzyt4b::build() {
    // The three helpers below give each control its object name, by which it can be found later
    // with findChild(). The names are plain ASCII, so fromLatin1() is enough for them, unlike for
    // the captions.
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(caption(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(caption(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        return c;
    };

    // Templates.
    auto* label1 = label("Label1", "Wybór zestawienia ");
    combo1_ = combo("Combo1");
    combo1_->setMinimumWidth(260);
    command1_ = button("Command1", "\\<Zapisz nowe do listy");
    command2_ = button("Command2", "\\<Usuń z listy");
    command3_ = button("Command3", "Zapisz \\<poprawki");

    // Title.
    auto* label2 = label("Label2", " Podaj  tytuł zestawienia  ");
    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));

    // Fields.
    mover_ = new classes::Moverlists(this);
    mover_->setObjectName(QStringLiteral("moverlists"));
    mover_->setMinimumHeight(220);

    // Criteria.
    auto* label3 = label("Label3", "Podaj  kryteria zestawienia");
    // The label's own font is copied and just its weight changed, so family and size stay those of
    // the window.
    QFont bold = label3->font();
    bold.setBold(true);
    label3->setFont(bold);
    auto* label4 = label("Label4", "Pole kryterium (warunku)");
    combo2_ = combo("Combo2");
    combo2_->setMinimumWidth(220);
    // The picker's events pass through eventFilter() of this window first; the destructor takes
    // the filter off again before the state goes.
    combo2_->installEventFilter(this);
    auto* label5 = label("Label5", "Znak");
    combo3_ = combo("Combo3");
    combo3_->addItems(signTexts());
    auto* label6 = label("Label6", "Wartość pola");
    text2_ = new QLineEdit(this);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setMinimumWidth(140);
    command4_ = button("Command4", "Z\\<apisz");
    command5_ = button("Command5", "U\\<suń");
    command6_ = button("Command6", "\\<Wyczyść kryteria");
    // The grid starts without rows; they come from the state's criteria through refreshCriteria().
    // The headings are set by position, so their order must agree with the column constants used
    // below.
    grid1_ = new QTableWidget(0, kGridColumns, this);
    grid1_->setObjectName(QStringLiteral("Grid1"));
    grid1_->setHorizontalHeaderLabels({QString(), QStringLiteral("Wybrane pole"),
                                       QStringLiteral("Znak"), QStringLiteral("Wartość"),
                                       QStringLiteral("Operator logicz.")});
    // One whole row is selected at a time, matching the single current criterion that the state
    // keeps.
    grid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows move between cells; Tab goes on to the next control instead of round the grid.
    grid1_->setTabKeyNavigation(false);
    grid1_->verticalHeader()->hide();
    grid1_->verticalHeader()->setDefaultSectionSize(24);
    // The grid does not take ownership of a column's delegate, so the delegate gets the grid as
    // its parent and is deleted with it.
    grid1_->setItemDelegateForColumn(kZnak, new SignDelegate(grid1_));
    // A single click just selects the row; a double click, the edit key or typing over the cell
    // opens the editor.
    grid1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    auto* header = grid1_->horizontalHeader();
    // The bullet column stays at 22 pixels, enough for the 12-pixel picture, while the description
    // column takes up the width left by the others.
    header->setSectionResizeMode(kBullet, QHeaderView::Fixed);
    grid1_->setColumnWidth(kBullet, 22);
    header->setSectionResizeMode(kOpis, QHeaderView::Stretch);
    grid1_->setColumnWidth(kZnak, 50);
    grid1_->setColumnWidth(kWartosc, 120);
    grid1_->setColumnWidth(kLogicz, 120);
    grid1_->setMinimumHeight(140);

    // Sort.
    auto* label7 = label("Label7", "Sortuj według kryteriów");
    combo4_ = combo("Combo4");
    command7_ = new QToolButton(this);
    command7_->setObjectName(QStringLiteral("Command7"));
    command7_->setIcon(signPicture(true));
    command7_->setToolTip(QStringLiteral("Dodaj"));
    command7_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    command8_ = new QToolButton(this);
    command8_->setObjectName(QStringLiteral("Command8"));
    command8_->setIcon(signPicture(false));
    command8_->setToolTip(QStringLiteral("Usuń"));
    command8_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    list1_ = new QListWidget(this);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setMinimumHeight(90);

    // Output.
    auto* label8 = label("Label8", "  Zestawienie w postaci  ");
    optiongroup1_ = new QGroupBox(this);
    optiongroup1_->setObjectName(QStringLiteral("Optiongroup1"));
    options_ = new QButtonGroup(this);
    auto* optionLayout = new QVBoxLayout(optiongroup1_);
    // One option button per option of the outputs' list, in its order.
    const std::vector<const ListingOutput*> choices = windowOptions();
    // The position serves as the button's id and, plus one, as its name: the first output gets id
    // 0 and the name Option1. refresh() looks buttons up by the same positions, so windowOptions()
    // must give the same order each time.
    for (size_t i = 0; i < choices.size(); ++i) {
        auto* option = new QRadioButton(choices[i]->option, optiongroup1_);
        option->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        options_->addButton(option, static_cast<int>(i));
        optionLayout->addWidget(option);
    }
    check1_ = new QCheckBox(QStringLiteral("Arkusz sformatowany"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    check2_ = new QCheckBox(QStringLiteral("Arkusz niesformatowany (szybciej)"), this);
    check2_->setObjectName(QStringLiteral("Check2"));
    // Hidden while another output is chosen, the boxes keep their room: nothing else moves.
    for (QCheckBox* box : {check1_, check2_}) {
        QSizePolicy policy = box->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        // sizePolicy() returns a copy, so the changed policy has to be set back on the box.
        box->setSizePolicy(policy);
    }

    // Commands.
    command9_ = button("Command9", "\\<Generuj zestawienie ");
    command9_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    command10_ = button("Command10", "K\\<onfiguracja/Ustawienia");
    command10_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    command11_ = button("Command11", "\\<Koniec");
    command11_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // Layout: templates and title on top, the mover, then criteria beside sort and output.
    auto* top = new QGridLayout;
    top->addWidget(label1, 0, 0);
    top->addWidget(combo1_, 0, 1);
    auto* templateButtons = new QHBoxLayout;
    templateButtons->addWidget(command1_);
    templateButtons->addWidget(command2_);
    templateButtons->addWidget(command3_);
    top->addLayout(templateButtons, 0, 2);
    top->addWidget(label2, 1, 0);
    // The title box spans columns 1 and 2, under both the picker and its buttons. Column 1 alone
    // takes the spare width, so the buttons keep their size when the window is widened.
    top->addWidget(text1_, 1, 1, 1, 2);
    top->setColumnStretch(1, 1);

    auto* entry = new QGridLayout;
    entry->addWidget(label4, 0, 0);
    entry->addWidget(label5, 0, 1);
    entry->addWidget(label6, 0, 2);
    entry->addWidget(combo2_, 1, 0);
    entry->addWidget(combo3_, 1, 1);
    entry->addWidget(text2_, 1, 2);
    entry->setColumnStretch(0, 1);
    auto* criteriaButtons = new QHBoxLayout;
    criteriaButtons->addWidget(command4_);
    criteriaButtons->addWidget(command5_);
    criteriaButtons->addWidget(command6_);
    criteriaButtons->addStretch(1);
    auto* criteria = new QVBoxLayout;
    criteria->addWidget(label3);
    criteria->addLayout(entry);
    criteria->addLayout(criteriaButtons);
    criteria->addWidget(grid1_, 1);

    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(combo4_, 1);
    sortRow->addWidget(command7_);
    sortRow->addWidget(command8_);
    auto* side = new QVBoxLayout;
    side->addWidget(label7);
    side->addLayout(sortRow);
    side->addWidget(list1_);
    side->addWidget(label8);
    side->addWidget(optiongroup1_);
    side->addWidget(check1_);
    side->addWidget(check2_);
    side->addStretch(1);

    auto* middle = new QHBoxLayout;
    // Spare width is shared 3 to 1: the criteria grid gains about three quarters, the sort and
    // output side the rest, as far as the minimum widths allow.
    middle->addLayout(criteria, 3);
    middle->addLayout(side, 1);

    auto* commands = new QHBoxLayout;
    commands->addWidget(command9_);
    commands->addWidget(command10_);
    commands->addStretch(1);
    commands->addWidget(command11_);

    // Given the window as parent, this layout becomes the window's own; the layouts added to it
    // are then owned and deleted through it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The mover and the middle part have equal stretch and share the spare height; the rows above
    // and below them keep their own.
    layout->addWidget(mover_, 1);
    layout->addLayout(middle, 1);
    layout->addLayout(commands);

    combo2_->addItems(state_->daneEx().descriptions());
    // Adding items to an empty box selects the first one; -1 takes that back, so no field is
    // chosen at the start. The signals are connected further down, so neither step runs
    // setUpValueBox().
    combo2_->setCurrentIndex(-1);

    // activated comes from the user's choice alone. Setting the index in code does not emit it, so
    // filling the picker cannot load a template.
    connect(combo1_, &QComboBox::activated, this, &RapUzyt4b::templatePicked);
    connect(command1_, &QPushButton::clicked, this, &RapUzyt4b::saveAsNew);
    connect(command2_, &QPushButton::clicked, this, &RapUzyt4b::deleteTemplate);
    connect(command3_, &QPushButton::clicked, this, &RapUzyt4b::saveCorrections);
    // textEdited is not emitted by setText(), so the title written by refresh() does not come back
    // to the state as an edit.
    connect(text1_, &QLineEdit::textEdited, this,
            [this](const QString& t) { state_->setTitle(t); });
    connect(mover_, &classes::Moverlists::changed, this, &RapUzyt4b::moverChanged);
    connect(mover_, &classes::Moverlists::focusLeft, this, &RapUzyt4b::moverChanged);
    // Both signals are needed: the first also tells of a change made in code, the second also of
    // picking the field that is already shown. When the user picks another field both are emitted,
    // so setUpValueBox() must bear being run twice in a row.
    connect(combo2_, &QComboBox::currentIndexChanged, this, &RapUzyt4b::setUpValueBox);
    connect(combo2_, &QComboBox::activated, this, &RapUzyt4b::setUpValueBox);
    // Emitted when the box refuses a typed character. The rule of the chosen field then appears at
    // the box's lower left corner; when find() gives a negative number, because no known field is
    // chosen, nothing is shown.
    connect(text2_, &QLineEdit::inputRejected, this, [this] {
        int found = state_->daneEx().find(combo2_->currentText());
        if (found >= 0)
            QToolTip::showText(text2_->mapToGlobal(QPoint(0, text2_->height())),
                               valueRule(state_->daneEx().entry(found)), text2_);
    });
    connect(command4_, &QPushButton::clicked, this, &RapUzyt4b::addCriterion);
    // The state changes first and the grid is then filled from it, so the grid never has to work
    // out by itself which row went.
    connect(command5_, &QPushButton::clicked, this, [this] {
        state_->removeCriterion();
        refreshCriteria();
    });
    connect(command6_, &QPushButton::clicked, this, [this] {
        state_->clearCriteria();
        refreshCriteria();
    });
    // cellChanged is emitted for cells filled in code as well as for those edited by hand.
    connect(grid1_, &QTableWidget::cellChanged, this, &RapUzyt4b::gridEdited);
    // The handler takes the new row, the first of the signal's four values, which is -1 when no
    // cell is current. During refresh() the refilled grid moves its current cell by itself, and
    // without the check that would overwrite the state's current criterion.
    connect(grid1_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!refreshing_)
            state_->setCurrentCriterion(row);
    });
    connect(combo4_, &QComboBox::activated, this, [this](int i) { state_->setSortPickerRow(i); });
    connect(command7_, &QToolButton::clicked, this, &RapUzyt4b::addSort);
    connect(command8_, &QToolButton::clicked, this, &RapUzyt4b::removeSort);
    // idClicked comes from clicks alone, so the setChecked() call in refresh() does not count as
    // choosing an output.
    connect(options_, &QButtonGroup::idClicked, this, &RapUzyt4b::outputChosen);
    // applyEnablingRules() sets both boxes again from the state, so whatever the state decides
    // about the pair shows at once, even on the box that was not clicked.
    connect(check1_, &QCheckBox::clicked, this, [this](bool on) {
        state_->setArkuszSformatowany(on);
        applyEnablingRules();
    });
    connect(check2_, &QCheckBox::clicked, this, [this](bool on) {
        state_->setArkuszNiesformatowany(on);
        applyEnablingRules();
    });
    connect(command9_, &QPushButton::clicked, this, &RapUzyt4b::generate);
    connect(command10_, &QPushButton::clicked, this, &RapUzyt4b::configure);
    // The button goes the way of the close box: closeEvent() restores the program folder and emits
    // ended().
    connect(command11_, &QPushButton::clicked, this, &QWidget::close);
}

} // namespace listings
