#include "listings/windows/rap_uzyt4b.h"

#include "classes/moverlists.h"
#include "listings/criterion.h"
#include "listings/criterion_value.h"
#include "listings/printed_report.h"
#include "listings/run.h"
#include "listings/windows/admini.h"
#include "listings/windows/form1.h"
#include "listings/windows/report_preview.h"
#include "listings/windows/wybdoc.h"
#include "platform/core/user_error.h"
#include "platform/report/quick_report.h"
#include "platform/table/environment.h"
#include "platform/table/text.h"
#include "platform/ui/caption.h"
#include "platform/ui/widgets/desktop_opener.h"
#include "platform/ui/widgets/help_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace listings {

namespace {

enum GridColumn { kBullet, kOpis, kZnak, kWartosc, kLogicz, kGridColumns };

QString caption(const char* text) {
    return ui::accessKeyCaption(QString::fromUtf8(text));
}

QIcon bullet(const QColor& color) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(150));
    p.setBrush(color);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    return QIcon(pixmap);
}

// The plus and minus pictures of the sort buttons.
QIcon signPicture(bool plus) {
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

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("signEditor"));
        box->addItems(signTexts());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(std::max(0, box->findText(index.data().toString().trimmed())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

ui::Message uwaga(const QString& text) {
    return {text, QStringLiteral("UWAGA"), ui::Icon::Exclamation, ui::Buttons::Ok, 0};
}

} // namespace

RapUzyt4b::RapUzyt4b(data::Program& program, ui::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), program_(program), dialogs_(dialogs) {
    // Opening: the tables, the data folder current, the work tables empty.
    szablon_ = std::make_unique<Szablon>(program_.mypath);
    state_ = std::make_unique<ListingState>(
        DaneEx::load(program_.mypath, program_.environment->sharedCollation()));
    QDir::setCurrent(program_.xdane);

    setObjectName(QStringLiteral("rap_uzyt4b"));
    setWindowTitle(QStringLiteral("Generowanie zestawień przez użytkownika"));
    ui::installHelp(this, QStringLiteral("rap_uzyt4b"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    desktopOpener_ = std::make_unique<ui::DesktopOpener>();
    opener_ = desktopOpener_.get();
    chooseDocument_ = [this](data::Program& p, QWidget* parent) {
        Wybdoc::choose(p, dialogs_, parent);
    };
    build();
    // The printed report: the working copy made into a quick report shown in the preview.
    report_ = [this](ListingState& s, const data::Program& program, QWidget* parent) {
        const report::QuickReport quick =
            report::QuickReport::fromTable(printedReportTable(s, program.xdane));
        showReportPreview(quick, dialogs_, parent, program);
    };

    fillTemplatePicker(-1);
    if (!rows_.empty())
        state_->pickTemplate(rows_.front()); // "Nowe": an empty definition
    refresh();
    // The window opens with every template and field that reads; one box names the others.
    QStringList damaged = {damagedTemplatesText(rows_),
                           damagedFieldsText(state_->daneEx().damaged())};
    damaged.removeAll(QString());
    for (qsizetype i = 0; i + 1 < damaged.size(); ++i)
        damaged[i].chop(1); // the tab ends the box's text only
    if (!damaged.isEmpty())
        dialogs_.message(uwaga(damaged.join(QStringLiteral("\r\r"))));
    resize(sizeHint().expandedTo(QSize(1000, 700)));
    if (!parent) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    mover_->offeredList()->setFocus();
}

RapUzyt4b::~RapUzyt4b() {
    // Qt deletes the controls after the members: the signals they send as they lose the focus
    // must not reach the state any more.
    combo2_->removeEventFilter(this);
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
}

void RapUzyt4b::build() {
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
    QFont bold = label3->font();
    bold.setBold(true);
    label3->setFont(bold);
    auto* label4 = label("Label4", "Pole kryterium (warunku)");
    combo2_ = combo("Combo2");
    combo2_->setMinimumWidth(220);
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
    grid1_ = new QTableWidget(0, kGridColumns, this);
    grid1_->setObjectName(QStringLiteral("Grid1"));
    grid1_->setHorizontalHeaderLabels({QString(), QStringLiteral("Wybrane pole"),
                                       QStringLiteral("Znak"), QStringLiteral("Wartość"),
                                       QStringLiteral("Operator logicz.")});
    grid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows move between cells; Tab goes on to the next control instead of round the grid.
    grid1_->setTabKeyNavigation(false);
    grid1_->verticalHeader()->hide();
    grid1_->verticalHeader()->setDefaultSectionSize(24);
    grid1_->setItemDelegateForColumn(kZnak, new SignDelegate(grid1_));
    grid1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    auto* header = grid1_->horizontalHeader();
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
    middle->addLayout(criteria, 3);
    middle->addLayout(side, 1);

    auto* commands = new QHBoxLayout;
    commands->addWidget(command9_);
    commands->addWidget(command10_);
    commands->addStretch(1);
    commands->addWidget(command11_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(mover_, 1);
    layout->addLayout(middle, 1);
    layout->addLayout(commands);

    combo2_->addItems(state_->daneEx().descriptions());
    combo2_->setCurrentIndex(-1);

    connect(combo1_, &QComboBox::activated, this, &RapUzyt4b::templatePicked);
    connect(command1_, &QPushButton::clicked, this, &RapUzyt4b::saveAsNew);
    connect(command2_, &QPushButton::clicked, this, &RapUzyt4b::deleteTemplate);
    connect(command3_, &QPushButton::clicked, this, &RapUzyt4b::saveCorrections);
    connect(text1_, &QLineEdit::textEdited, this,
            [this](const QString& t) { state_->setTitle(t); });
    connect(mover_, &classes::Moverlists::changed, this, &RapUzyt4b::moverChanged);
    connect(mover_, &classes::Moverlists::focusLeft, this, &RapUzyt4b::moverChanged);
    connect(combo2_, &QComboBox::currentIndexChanged, this, &RapUzyt4b::setUpValueBox);
    connect(combo2_, &QComboBox::activated, this, &RapUzyt4b::setUpValueBox);
    connect(text2_, &QLineEdit::inputRejected, this, [this] {
        int found = state_->daneEx().find(combo2_->currentText());
        if (found >= 0)
            QToolTip::showText(text2_->mapToGlobal(QPoint(0, text2_->height())),
                               valueRule(state_->daneEx().entry(found)), text2_);
    });
    connect(command4_, &QPushButton::clicked, this, &RapUzyt4b::addCriterion);
    connect(command5_, &QPushButton::clicked, this, [this] {
        state_->removeCriterion();
        refreshCriteria();
    });
    connect(command6_, &QPushButton::clicked, this, [this] {
        state_->clearCriteria();
        refreshCriteria();
    });
    connect(grid1_, &QTableWidget::cellChanged, this, &RapUzyt4b::gridEdited);
    connect(grid1_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!refreshing_)
            state_->setCurrentCriterion(row);
    });
    connect(combo4_, &QComboBox::activated, this, [this](int i) { state_->setSortPickerRow(i); });
    connect(command7_, &QToolButton::clicked, this, &RapUzyt4b::addSort);
    connect(command8_, &QToolButton::clicked, this, &RapUzyt4b::removeSort);
    connect(options_, &QButtonGroup::idClicked, this, &RapUzyt4b::outputChosen);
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
    connect(command11_, &QPushButton::clicked, this, &QWidget::close);
}

void RapUzyt4b::fillTemplatePicker(std::int64_t showRecord) {
    QSignalBlocker block(combo1_);
    rows_ = szablon_->rows();
    combo1_->clear();
    int show = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        combo1_->addItem(rows_[i].shownName());
        if (rows_[i].record == showRecord)
            show = static_cast<int>(i);
    }
    combo1_->setCurrentIndex(rows_.empty() ? -1 : show);
}

void RapUzyt4b::refresh() {
    refreshing_ = true;
    {
        QSignalBlocker block(text1_);
        if (text1_->text() != state_->title())
            text1_->setText(state_->title());
    }
    refreshMover();
    refreshCriteria();
    refreshSort();
    {
        QSignalBlocker block(options_);
        const std::vector<const ListingOutput*> choices = windowOptions();
        for (size_t i = 0; i < choices.size(); ++i) {
            if (choices[i]->kind == state_->option())
                options_->button(static_cast<int>(i))->setChecked(true);
        }
    }
    refreshing_ = false;
    applyEnablingRules();
}

void RapUzyt4b::refreshMover() {
    mover_->setOffered(state_->offered());
    mover_->setChosen(state_->chosen());
}

void RapUzyt4b::refreshCriteria() {
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    QSignalBlocker block(grid1_);
    const int rows = state_->criterionCount();
    grid1_->clearContents();
    grid1_->setRowCount(rows);
    const QIcon green = bullet(QColor(0, 170, 0));
    for (int r = 0; r < rows; ++r) {
        const CriterionEntry criterion = state_->criterion(r);
        auto* b = new QTableWidgetItem(green, QString());
        b->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid1_->setItem(r, kBullet, b);
        auto* opis = new QTableWidgetItem(criterion.field.opis);
        opis->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid1_->setItem(r, kOpis, opis);
        auto* znak = new QTableWidgetItem(criterion.sign);
        znak->setTextAlignment(Qt::AlignCenter);
        grid1_->setItem(r, kZnak, znak);
        grid1_->setItem(r, kWartosc, new QTableWidgetItem(criterion.value));
        auto* l = new QTableWidgetItem;
        l->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid1_->setItem(r, kLogicz, l);

        // AND and OR buttons; a blank operator shows neither chosen.
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("logicz%1").arg(r));
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(4, 0, 4, 0);
        auto* group = new QButtonGroup(cell);
        for (const QString& name : {QStringLiteral("AND"), QStringLiteral("OR")}) {
            auto* option = new QRadioButton(name, cell);
            option->setObjectName(QStringLiteral("opt") + name);
            option->setChecked(criterion.logicz == name);
            group->addButton(option);
            row->addWidget(option);
            connect(option, &QRadioButton::clicked, this,
                    [this, r, name] { state_->setLogicz(r, name); });
        }
        grid1_->setCellWidget(r, kLogicz, cell);
    }
    // Tab goes from the grid through the rows' AND and OR buttons, then to the sort picker.
    QWidget* previous = grid1_;
    for (int r = 0; r < rows; ++r) {
        for (QRadioButton* option : grid1_->cellWidget(r, kLogicz)->findChildren<QRadioButton*>()) {
            QWidget::setTabOrder(previous, option);
            previous = option;
        }
    }
    QWidget::setTabOrder(previous, combo4_);
    if (state_->currentCriterion() >= 0 && state_->currentCriterion() < rows)
        grid1_->setCurrentCell(state_->currentCriterion(), kOpis);
    refreshing_ = wasRefreshing;
}

void RapUzyt4b::refreshSort() {
    {
        QSignalBlocker block(combo4_);
        combo4_->clear();
        combo4_->addItems(state_->chosenFields());
        combo4_->setCurrentIndex(state_->sortPickerRow());
    }
    const int current = list1_->currentRow();
    list1_->clear();
    const QIcon orange = bullet(QColor(255, 140, 0));
    for (const QString& entry : state_->sortEntries())
        list1_->addItem(new QListWidgetItem(orange, entry));
    if (current >= 0 && current < list1_->count())
        list1_->setCurrentRow(current);
}

void RapUzyt4b::applyEnablingRules() {
    command1_->setEnabled(true);
    command2_->setEnabled(state_->canDelete());
    command3_->setEnabled(state_->canCorrect());
    check1_->setVisible(state_->sheetBoxesVisible());
    check2_->setVisible(state_->sheetBoxesVisible());
    check1_->setChecked(state_->arkuszSformatowany());
    check2_->setChecked(state_->arkuszNiesformatowany());
}

void RapUzyt4b::moverChanged() {
    state_->setMoverLists(mover_->offered(), mover_->chosen());
    refreshSort();
}

void RapUzyt4b::templatePicked(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return;
    // The row as the table holds it now: corrections saved since the picker was filled count.
    TemplateRow& row = rows_[static_cast<size_t>(index)];
    try {
        if (auto stored = szablon_->find(row.record))
            row = *stored;
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Nie można odczytać szablonu zestawienia."), e.message());
        return;
    }
    state_->pickTemplate(row);
    refresh();
    if (row.damaged())
        dialogs_.message(uwaga(damagedTemplatePickedText(row)));
}

void RapUzyt4b::showFailure(const QString& what, const QString& message) {
    dialogs_.message({what + QLatin1Char('\r') + message, QStringLiteral("Błąd"), ui::Icon::Stop,
                      ui::Buttons::Ok, 0});
}

void RapUzyt4b::saveAsNew() {
    const int shown = combo1_->currentIndex();
    const std::int64_t shownRecord =
        shown >= 0 && shown < static_cast<int>(rows_.size()) ? rows_[size_t(shown)].record : -1;
    try {
        if (!state_->saveAsNew(*szablon_, dialogs_))
            return;
    } catch (const TemplateRefusal& e) {
        dialogs_.message(uwaga(QStringLiteral("Szablon zestawienia nie został zapisany.\r") +
                               e.message() + QLatin1Char('\t')));
        return;
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Szablon zestawienia nie został zapisany; zestawienie w oknie "
                                   "pozostaje bez zmian."),
                    e.message());
        return;
    }
    fillTemplatePicker(shownRecord);
    applyEnablingRules();
}

void RapUzyt4b::saveCorrections() {
    try {
        state_->saveCorrections(*szablon_);
    } catch (const TemplateRefusal& e) {
        dialogs_.message(uwaga(QStringLiteral("Poprawki szablonu nie zostały zapisane.\r") +
                               e.message() + QLatin1Char('\t')));
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Poprawki szablonu nie zostały zapisane; zestawienie w oknie "
                                   "pozostaje bez zmian."),
                    e.message());
    }
}

void RapUzyt4b::deleteTemplate() {
    try {
        if (!state_->deleteCurrent(*szablon_, dialogs_))
            return;
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Szablonu zestawienia nie usunięto."), e.message());
        return;
    }
    fillTemplatePicker(-1); // "Nowe", first in the picker's order
    refresh();
}

bool RapUzyt4b::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field picker sets the value box up again, emptied.
    if (watched == combo2_ && event->type() == QEvent::FocusOut)
        setUpValueBox();
    return QWidget::eventFilter(watched, event);
}

void RapUzyt4b::setUpValueBox() {
    const int found = state_->daneEx().find(combo2_->currentText());
    if (found < 0)
        return;
    const FieldEntry field = state_->daneEx().entry(found);
    switch (field.type().unicode()) {
    case 'C':
        text2_->setValidator(nullptr);
        text2_->setInputMask(QString());
        text2_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text2_->clear();
        break;
    case 'N': {
        text2_->setInputMask(QString());
        QString pattern = QStringLiteral("[-+]?\\d{0,%1}").arg(integerPlaces(field));
        if (fractionPlaces(field) > 0)
            pattern += QStringLiteral("([,.]\\d{0,%1})?").arg(fractionPlaces(field));
        text2_->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), text2_));
        text2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text2_->setText(table::Environment::formatNumber(0, fractionPlaces(field)));
        break;
    }
    case 'D':
        text2_->setValidator(nullptr);
        text2_->setInputMask(QStringLiteral("00-00-0000"));
        text2_->setAlignment(Qt::AlignCenter);
        text2_->clear();
        break;
    default:
        break; // other types leave the box as it is
    }
}

void RapUzyt4b::addCriterion() {
    const QString opis = combo2_->currentIndex() >= 0 ? combo2_->currentText() : QString();
    const int found = state_->daneEx().find(opis);
    if (found < 0)
        return; // no field picked: nothing happens
    ValueReading reading = readCriterionValue(state_->daneEx().entry(found), text2_->text());
    if (!reading.value) {
        dialogs_.message(uwaga(reading.problem));
        text2_->setFocus();
        return;
    }
    state_->addCriterion(opis, combo3_->currentText(), *reading.value);
    refreshCriteria();
    applyEnablingRules();
}

void RapUzyt4b::gridEdited(int row, int column) {
    if (refreshing_ || row < 0 || row >= state_->criterionCount())
        return;
    QTableWidgetItem* item = grid1_->item(row, column);
    if (!item)
        return;
    const QString text = item->text();
    QString held;
    if (column == kZnak) {
        if (!state_->setSign(row, text))
            dialogs_.message(
                uwaga(QStringLiteral("Znak \"%1\" nie jest jednym ze znaków: %2.\t")
                          .arg(text.trimmed(), signTexts().join(QStringLiteral(" ")))));
        held = state_->criterion(row).sign;
    } else if (column == kWartosc) {
        ValueReading reading = readCriterionValue(state_->criterion(row).field, text);
        if (reading.value)
            state_->setValueText(row, text); // held as typed
        else
            dialogs_.message(uwaga(reading.problem));
        held = state_->criterion(row).value;
    } else {
        return;
    }
    state_->setCurrentCriterion(row);
    if (held != text) { // a refused edit shows the value held again
        refreshing_ = true;
        item->setText(held);
        refreshing_ = false;
    }
}

void RapUzyt4b::addSort() {
    state_->addSortEntry();
    refreshSort();
    combo4_->setFocus();
}

void RapUzyt4b::removeSort() {
    state_->removeSortEntry(list1_->currentRow());
    refreshSort();
}

void RapUzyt4b::outputChosen(int id) {
    const std::vector<const ListingOutput*> choices = windowOptions();
    if (id >= 0 && id < static_cast<int>(choices.size()))
        state_->chooseOption(choices[static_cast<size_t>(id)]->kind);
    applyEnablingRules();
}

OutputHost RapUzyt4b::host() {
    OutputHost host;
    host.opener = opener_;
    host.chooseDocument = [this](data::Program& p) { chooseDocument_(p, this); };
    if (report_)
        host.printReport = [this](ListingState& s, const data::Program& p) { report_(s, p, this); };
    host.preview = [this](ListingState& s) {
        Form1 preview(s, program_, dialogs_, *opener_, chooseDocument_, this);
        preview.exec();
    };
    return host;
}

void RapUzyt4b::setOnTop(bool on) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void RapUzyt4b::generate() {
    try {
        run(*state_, program_, dialogs_,
            runOutput(state_->outputKind(), ChoosingIn::Window, program_, dialogs_, host()));
    } catch (const UserError& e) {
        dialogs_.clearStatus();
        dialogs_.message({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok, 0});
    }
    QDir::setCurrent(program_.mypath);
    setOnTop(state_->onTop());
    refreshCriteria();
    if (state_->takeFocus() == Focus::CriteriaGrid)
        grid1_->setFocus();
}

void RapUzyt4b::configure() {
    const bool goOn = configure_ ? configure_(*this)
                                 : Admini::run(program_, dialogs_, this) == AdminiOutcome::Closed;
    if (!goOn) {
        close(); // the data-folder form ended the program
        return;
    }
    afterConfiguration();
}

void RapUzyt4b::afterConfiguration() {
    try {
        state_->setDaneEx(DaneEx::load(program_.mypath, program_.environment->sharedCollation()));
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Nie można odczytać listy pól."), e.message());
    }
    {
        QSignalBlocker block(combo2_);
        combo2_->clear();
        combo2_->addItems(state_->daneEx().descriptions());
        combo2_->setCurrentIndex(-1);
    }
    if (state_->pickerOnNowe()) {
        state_->reset();
    } else if (state_->currentTemplate()) {
        if (auto row = szablon_->find(*state_->currentTemplate()); row && !row->damaged())
            state_->load(*row);
    }
    QDir::setCurrent(program_.xdane);
    refresh();
}

void RapUzyt4b::closeEvent(QCloseEvent* event) {
    QDir::setCurrent(program_.mypath);
    event->accept();
    emit ended();
}

} // namespace listings
