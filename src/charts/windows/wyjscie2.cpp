/*
 * Runs the window in which the user picks companies, kinds, agents, dates and options and asks for
 * a chart. The choices live in state_: a click goes there first, and refresh() then shows what the
 * state made of it. press() is the main path: it takes the dates from their boxes, has the request
 * checked, computes the result off the window's thread and hands it to showChart_. On the way
 * generuj1_ and the status line tell of the work, and endPress() removes both when a press stops
 * early. Closing the window quits the program.
 */
#include "charts/windows/wyjscie2.h"

#include "charts/windows/moja.h"
#include "classes/date_box.h"
#include "classes/generuj.h"
#include "platform/ui/caption.h"
#include "platform/ui/widgets/help_window.h"
#include "startup/bledy.h"
#include "stats/stat_error.h"
#include "stats/windows/zest_slo2.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>

namespace charts {

namespace {

// Colour of a picker button's caption while it has the focus; eventFilter() sets it and puts black
// back.
const QColor kFocusCaption(163, 7, 31);

// The widgets made through this helper start without a parent and get one from the layout they
// join in build(), so one left out of the layouts would have no owner.
template <typename W, typename... Args>
W* named(const char* name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(const char* name, const QString& text) {
    return named<QLabel>(name, text);
}

QLabel* frameCaption(const char* name, const QString& text) {
    auto* l = label(name, text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPlainTextEdit* box(const char* name) {
    auto* e = named<QPlainTextEdit>(name);
    e->setReadOnly(true);
    e->setFixedHeight(58);
    // Keeps one entry to a row: a long name runs out of sight instead of folding onto the next
    // line.
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box only displays, so neither Tab nor a click should stop at it.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The picture of "Twórz wykresy": three bars on an axis.
QIcon chartIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(3, 29, 29, 29);
    p.drawLine(3, 3, 3, 29);
    const QColor colors[] = {QColor(64, 64, 255), QColor(220, 40, 40), QColor(40, 160, 60)};
    const int heights[] = {12, 22, 16};
    // The bars start at x = 7, 15 and 23 and stand on the axis at y = 29; the second, 22 high, has
    // its top at y = 7.
    for (int i = 0; i < 3; ++i)
        p.fillRect(7 + i * 8, 29 - heights[i], 6, heights[i], colors[i]);
    return QIcon(pm);
}

// The position of a value among a group's options, listed in the order the group shows them.
template <typename E, size_t N>
int position(const std::array<E, N>& options, E value) {
    // The value must be one of the options: for a missing one the result is N, which is past the
    // end of the button arrays.
    return static_cast<int>(std::find(options.begin(), options.end(), value) - options.begin());
}

// The options of one group, each a radio button named Option1, Option2, ...
QWidget* optionGroup(const char* name, const QStringList& captions, QRadioButton** buttons) {
    // Radio buttons with the same parent exclude one another, so a widget for each group keeps the
    // groups independent. The caller's array needs room for one pointer per caption.
    auto* group = named<QWidget>(name);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    for (int i = 0; i < captions.size(); ++i) {
        buttons[i] = new QRadioButton(captions[i], group);
        buttons[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        layout->addWidget(buttons[i]);
    }
    return group;
}

QFrame* frame() {
    auto* f = new QFrame;
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// The box of a reversed range; its OK button is not highlighted.
ui::Message dateRangeBox(const QString& text) {
    ui::Message m{text, stats::kDateRangeTitle, ui::Icon::Stop, ui::Buttons::Ok};
    m.defaultButton = ui::kNoDefaultButton;
    return m;
}

} // namespace

Wyjscie2::Wyjscie2(data::Program& program, ui::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      program_(program), dialogs_(dialogs), state_([&] {
          // These sources last only while the lists are built; press() opens the tables again for
          // itself.
          const stats::AgencySources sources =
              stats::AgencySources::open(program.xdane, program.stronaKodowa);
          return stats::makeSelectionLists(sources.tub, sources.rodz, sources.agen,
                                           program.environment->sharedCollation());
      }()) {
    setObjectName(QStringLiteral("wyjscie2"));
    setWindowTitle(kCaption);
    ui::installHelp(this, QStringLiteral("wyjscie2"));
    // build() comes first, as wire() connects the controls it makes and refresh() sets them from
    // the state.
    build();
    wire();
    showChart_ = [this](const stats::PressResult& result) {
        // A local window run by exec(): the call returns when the chart is closed, and until then
        // the caller's result must stay alive.
        charts::Moja moja(result.request, result.sales, program_, dialogs_, this);
        moja.exec();
    };
    program_.taforma = this;
    refresh();
    // Starting in the first date box keeps the focus off command4_, where its arrival would set
    // off the date range test.
    xod1_->setFocus(Qt::OtherFocusReason);
}

Wyjscie2::~Wyjscie2() {
    // Qt deletes the controls after the members: what they send as they lose the focus (a date
    // box commits its date) must not reach the state any more.
    for (auto* b : {command4_, command5_, command6_})
        b->removeEventFilter(this);
    // Cuts the connections that have this window as receiver or context, among them the lambdas of
    // wire() that write into state_.
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
}

void Wyjscie2::build() {
    command4_ = named<QPushButton>("Command4", ui::accessKeyCaption(QStringLiteral("\\<Firma/y")));
    command5_ = named<QPushButton>("Command5", ui::accessKeyCaption(QStringLiteral("\\<Rodzaj/e")));
    command6_ = named<QPushButton>("Command6", ui::accessKeyCaption(QStringLiteral("\\<Agent/ci")));
    edit1_ = box("Edit1");
    edit2_ = box("Edit2");
    edit3_ = box("Edit3");
    xod1_ = named<classes::DateBox>("xod1", dialogs_);
    xdo1_ = named<classes::DateBox>("xdo1", dialogs_);
    po1_ = named<classes::DateBox>("po1", dialogs_);
    po2_ = named<classes::DateBox>("po2", dialogs_);
    label5_ = label("Label5", QStringLiteral("DO :"));
    label6_ = label("Label6", QStringLiteral("Okresów do porównania"));

    auto* criteria = frame();
    auto* cg = new QGridLayout(criteria);
    cg->addWidget(frameCaption("Label1", QStringLiteral(" Kryteria wyboru ")), 0, 0, 1, 3);
    const std::tuple<QLabel*, QPushButton*, QPlainTextEdit*> rows[] = {
        {label("Label3", QStringLiteral(" Wybierz Firmę/Firmy ")), command4_, edit1_},
        {label("Label4", QStringLiteral(" Podaj rodzaj/e ubezpieczenia")), command5_, edit2_},
        {label("Label2", QStringLiteral(" Podaj  Agenta/ów ")), command6_, edit3_},
    };
    // Row 0 holds the caption, so the three criteria take rows 1 to 3 and r is 4 when the dates
    // are added after the loop.
    int r = 1;
    for (const auto& [l, b, e] : rows) {
        b->setMinimumWidth(96);
        cg->addWidget(l, r, 0);
        cg->addWidget(b, r, 1, Qt::AlignTop);
        cg->addWidget(e, r, 2);
        ++r;
    }
    auto* dates = new QGridLayout;
    dates->addWidget(label("Label8", QStringLiteral(" Podaj zakres dat:")), 0, 0);
    dates->addWidget(label("Label15", QStringLiteral("OD :")), 0, 1, Qt::AlignRight);
    dates->addWidget(xod1_, 0, 2);
    dates->addWidget(label("Label20", QStringLiteral("DO :")), 0, 3, Qt::AlignRight);
    dates->addWidget(xdo1_, 0, 4);
    dates->addWidget(label6_, 1, 0, 1, 2, Qt::AlignRight);
    dates->addWidget(po1_, 1, 2);
    dates->addWidget(label5_, 1, 3, Qt::AlignRight);
    dates->addWidget(po2_, 1, 4);
    // An empty sixth column takes the spare width, which keeps the date boxes together on the
    // left.
    dates->setColumnStretch(5, 1);
    for (auto* d : {xod1_, xdo1_, po1_, po2_})
        d->setFixedWidth(96);
    cg->addLayout(dates, r, 0, 1, 3);
    cg->setColumnStretch(2, 1);

    auto* options = frame();
    auto* og = new QGridLayout(options);
    og->addWidget(frameCaption("Label7", QStringLiteral(" Opcje wykresów (co uwzględniać ")), 0, 0,
                  1, 2);
    // In each of the four groups the captions must follow the order of the matching array,
    // kGroupings, kMeasures, kBreakdowns or kPeriods, because wire() and refresh() pair button and
    // value by index.
    og->addWidget(optionGroup("Optiongroup1",
                              {QStringLiteral("w robiciu na Rodzaje ubezp."),
                               QStringLiteral("w rozbiciu na Agentów"),
                               QStringLiteral("w rozbiciu na Firmy ubezp.")},
                              grouping_),
                  1, 0);
    og->addWidget(optionGroup("Optiongroup2",
                              {QStringLiteral("Przypis"), QStringLiteral("Ilość polis"),
                               QStringLiteral("Przypis i Inkaso"), QStringLiteral("Inkaso")},
                              measure_),
                  1, 1);
    auto* split = new QHBoxLayout;
    check1_ = named<QCheckBox>("Check1", QStringLiteral("Struktura sprzedaży "));
    split->addWidget(check1_);
    split->addWidget(label("Label9", QStringLiteral("(portfel ubezpieczeń)")));
    split->addStretch();
    og->addLayout(split, 2, 0, 1, 2);
    og->addWidget(optionGroup("Optiongroup4",
                              {QStringLiteral("Ogółem"),
                               QStringLiteral("Szczegółowo w rozbiciu na miesiące")},
                              breakdown_),
                  3, 0);
    og->addWidget(
        optionGroup("Optiongroup3",
                    {QStringLiteral("Wybrany okres"), QStringLiteral("Okresy do porównania")},
                    period_),
        3, 1);

    command1_ =
        named<QPushButton>("Command1", ui::accessKeyCaption(QStringLiteral("  \\<Twórz wykresy")));
    command1_->setIcon(chartIcon());
    command1_->setIconSize(QSize(32, 32));
    command1_->setCursor(Qt::PointingHandCursor);
    command1_->setMinimumHeight(44);
    command3_ = named<QPushButton>("Command3");
    command3_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    command3_->setIconSize(QSize(28, 28));
    command3_->setMinimumSize(48, 44);
    command3_->setToolTip(QStringLiteral("Koniec"));
    // The shortcut acts as a click on the button, so it too goes through close() and closeEvent().
    command3_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    command7_ = named<QPushButton>("Command7");
    // Hidden explicitly so that it stays out of sight when the window is shown; a click made by
    // code still runs showLists().
    command7_->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1_);
    buttons->addWidget(command3_);
    buttons->addWidget(command7_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(criteria);
    layout->addWidget(options);
    layout->addLayout(buttons);

    for (auto* w : {criteria, options})
        w->setParent(this);

    // Stands in no layout: press() sizes it, centres it and raises it above the other controls.
    generuj1_ = new classes::Generuj(this);
    generuj1_->setObjectName(QStringLiteral("Generuj1"));
    generuj1_->hide();

    // sizeHint() needs the finished layout and the centring needs the new size, so these steps
    // come last and in this order.
    resize(640, sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Wyjscie2::wire() {
    // The filter colours the captions by focus and, for command4_ alone, runs the date range test.
    for (auto* b : {command4_, command5_, command6_})
        b->installEventFilter(this);
    connect(command4_, &QPushButton::clicked, this, [this] { openPicker(Picker::Firmy); });
    connect(command5_, &QPushButton::clicked, this, [this] { openPicker(Picker::Rodzaje); });
    connect(command6_, &QPushButton::clicked, this, [this] { openPicker(Picker::Agenci); });
    connect(command7_, &QPushButton::clicked, this, &Wyjscie2::showLists);
    connect(command1_, &QPushButton::clicked, this, &Wyjscie2::press);
    connect(command3_, &QPushButton::clicked, this, &QWidget::close);

    // Keeps the dates in state_ current between presses, because the range test on command4_ reads
    // them there without looking at the boxes.
    connect(xod1_, &classes::DateBox::dateChanged, this,
            [this](const QDate& d) { state_.xod1 = d; });
    connect(xdo1_, &classes::DateBox::dateChanged, this,
            [this](const QDate& d) { state_.xdo1 = d; });
    connect(po1_, &classes::DateBox::dateChanged, this, [this](const QDate& d) { state_.po1 = d; });
    connect(po2_, &classes::DateBox::dateChanged, this, [this](const QDate& d) { state_.po2 = d; });

    // Each choice goes to the state, which applies its rule; the window then shows the state.
    for (size_t i = 0; i < stats::kGroupings.size(); ++i)
        connect(grouping_[i], &QRadioButton::clicked, this, [this, i] {
            state_.chooseGrouping(stats::kGroupings[i]);
            refresh();
        });
    for (size_t i = 0; i < stats::kMeasures.size(); ++i)
        connect(measure_[i], &QRadioButton::clicked, this, [this, i] {
            state_.chooseMeasure(stats::kMeasures[i]);
            refresh();
        });
    for (size_t i = 0; i < stats::kBreakdowns.size(); ++i)
        connect(breakdown_[i], &QRadioButton::clicked, this, [this, i] {
            state_.chooseBreakdown(stats::kBreakdowns[i]);
            refresh();
        });
    for (size_t i = 0; i < stats::kPeriods.size(); ++i)
        connect(period_[i], &QRadioButton::clicked, this, [this, i] {
            state_.choosePeriod(stats::kPeriods[i]);
            refresh();
        });
    // clicked is sent for the user's action and not for setChecked(), so refresh() can set this
    // box and the radio buttons without starting another round.
    connect(check1_, &QCheckBox::clicked, this, [this](bool ticked) {
        state_.setSplit(ticked);
        refresh();
    });
}

// Brings the controls into line with state_ and changes nothing in it. Buttons are found through
// position(), so they follow the order of the stats arrays and not fixed numbers.
void Wyjscie2::refresh() {
    grouping_[position(stats::kGroupings, stats::Grouping::Kinds)]->setEnabled(
        state_.enabled(stats::Criterion::GroupingKinds));
    command5_->setEnabled(state_.enabled(stats::Criterion::KindsButton));
    measure_[position(stats::kMeasures, stats::Measure::PremiumAndCollections)]->setEnabled(
        state_.enabled(stats::Criterion::MeasureBoth));
    breakdown_[position(stats::kBreakdowns, stats::Breakdown::Months)]->setEnabled(
        state_.enabled(stats::Criterion::BreakdownMonths));
    period_[position(stats::kPeriods, stats::Period::Comparison)]->setEnabled(
        state_.enabled(stats::Criterion::PeriodComparison));
    // Checking one button unchecks the rest of its group, so setting the chosen one is enough.
    grouping_[position(stats::kGroupings, state_.grouping())]->setChecked(true);
    measure_[position(stats::kMeasures, state_.measure())]->setChecked(true);
    breakdown_[position(stats::kBreakdowns, state_.breakdown())]->setChecked(true);
    period_[position(stats::kPeriods, state_.period())]->setChecked(true);
    check1_->setChecked(state_.split());
    // The second period's boxes and labels come and go together; datesTyped() passes over the
    // boxes hidden here.
    for (QWidget* w : std::initializer_list<QWidget*>{po1_, po2_, label5_, label6_})
        w->setVisible(state_.secondPeriodShown());
    refreshBoxes();
    update();
}

// Two methods share a name: the state's renews the texts, the window's copies them into the boxes.
// refresh() does only the second, so after a change to the lists the first has to run as well.
void Wyjscie2::showLists() {
    state_.refreshBoxes();
    refreshBoxes();
}

void Wyjscie2::refreshBoxes() {
    // Entries are separated by carriage returns. Two entries that each end in one become two rows:
    // the last line break is dropped, or an empty row would follow.
    const auto lines = [](QString text) {
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    };
    edit1_->setPlainText(lines(state_.boxes().edit1));
    edit2_->setPlainText(lines(state_.boxes().edit2));
    edit3_->setPlainText(lines(state_.boxes().edit3));
}

bool Wyjscie2::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, in ? kFocusCaption : QColor(Qt::black));
        button->setPalette(p);
        // A window that is closing or hidden is still activated by the window system as it
        // goes, and the focus then falls on its first control, this button: a range box then
        // would stand alone over a window that is gone and keep the program from ending.
        if (in && button == command4_ && isVisible() && !closing_)
            dateRangeTest();
    }
    // The base class returns false here, so the button still receives its focus event.
    return QWidget::eventFilter(watched, event);
}

void Wyjscie2::closeEvent(QCloseEvent* event) {
    // Set before the base call, so that a focus change during the closing already finds it.
    closing_ = true;
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

void Wyjscie2::showEvent(QShowEvent* event) {
    // A window shown again after it was closed has to test the date range as before.
    closing_ = false;
    QWidget::showEvent(event);
}

// Runs as command4_ gets the focus. Without a fault it leaves at once; otherwise it shows the
// message and sends the focus to xod1_ or po1_, the start of the period at fault.
void Wyjscie2::dateRangeTest() {
    const auto fault = state_.dateRangeTest();
    if (!fault)
        return;
    dialogs_.message(dateRangeBox(fault->message()));
    // eventFilter() has just coloured the caption for this focus; it is set back to black before
    // the focus moves on to the date box.
    QPalette p = command4_->palette();
    p.setColor(QPalette::ButtonText, Qt::black);
    command4_->setPalette(p);
    (fault->period == stats::WhichPeriod::First ? xod1_ : po1_)->setFocus(Qt::OtherFocusReason);
}

void Wyjscie2::openPicker(Picker picker) {
    struct Target {
        // Refers to the list inside state_ and is no copy, which is why the boxes are renewed once
        // the picker has closed.
        table::WorkTable& list;
        QString cindex, naglowek;
    };
    stats::SelectionLists& lists = state_.lists();
    const Target t =
        picker == Picker::Firmy
            ? Target{lists.firmusie, QStringLiteral("firm"), QStringLiteral("Kod i nazwa Firmy")}
        : picker == Picker::Rodzaje
            ? Target{lists.rusie, QStringLiteral("RUS"), QStringLiteral("Kod i nazwa Rodzaju")}
            : Target{lists.agusie, QStringLiteral("agu"), QStringLiteral("Kod i nazwa Agenta")};
    startup::reportFaults(dialogs_, QStringLiteral("wyjscie2.picker"), [&] {
        stats::ZestSlo2 zest(t.list, t.cindex, t.naglowek, this);
        zest.exec();
    });
    // Also done after a reported fault, so the boxes match whatever the lists hold by then.
    state_.refreshBoxes();
    refresh();
}

// Moves the dates from the boxes into state_, all or none: the first visible box without a date
// gets its message and the focus, and false comes back before anything is written.
bool Wyjscie2::datesTyped() {
    for (classes::DateBox* box : {xod1_, xdo1_, po1_, po2_}) {
        // Asks whether the box is hidden within the window. isVisible() would also be false for
        // all four while the window itself is hidden; the loop would then check nothing, and the
        // reads below could meet a box without a date.
        if (!box->isVisibleTo(this))
            continue;
        if (!box->date()) {
            dialogs_.message(classes::DateBox::refusal(box->text()));
            box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    state_.xod1 = *xod1_->date();
    state_.xdo1 = *xdo1_->date();
    // Hidden boxes were not checked above, so po1_ and po2_ may be read only under the same
    // condition that shows them.
    if (state_.secondPeriodShown()) {
        state_.po1 = *po1_->date();
        state_.po2 = *po2_->date();
    }
    return true;
}

// Deals with an error from the check. True means that the user has been told and the press is
// ended; false means that nothing was done and the caller must pass the error on.
bool Wyjscie2::refused(const stats::StatError& e) {
    switch (e.kind()) {
    case stats::StatError::Kind::MissingDates:
        // The answer is not used: whichever of the three buttons is pressed, the focus goes to the
        // first date.
        dialogs_.message({e.message(), QStringLiteral("Uwaga"), ui::Icon::Information,
                          ui::Buttons::CancelTryContinue});
        xod1_->setFocus(Qt::OtherFocusReason);
        break;
    case stats::StatError::Kind::DateRange:
        dialogs_.message(dateRangeBox(e.message()));
        (e.period() == stats::WhichPeriod::First ? xod1_ : po1_)->setFocus(Qt::OtherFocusReason);
        break;
    case stats::StatError::Kind::MonthRange:
    case stats::StatError::Kind::Combination:
        // press() throws these two kinds on, and the reportFaults() around it takes them.
        return false;
    }
    endPress();
    return true;
}

// Clears the signs of a press that ended without a chart. It may run before a status was shown, as
// it does when a date is missing.
void Wyjscie2::endPress() {
    generuj1_->hide();
    dialogs_.clearStatus();
}

void Wyjscie2::press() {
    const bool done =
        startup::reportFaults(dialogs_, QStringLiteral("wyjscie2.command1.click"), [this] {
            generuj1_->adjustSize();
            generuj1_->move(rect().center() - generuj1_->rect().center());
            generuj1_->show();
            generuj1_->raise();
            // repaint() draws at once; update() would wait for the event loop, which gets no turn
            // while the request is being checked here.
            generuj1_->repaint();
            if (!datesTyped()) {
                endPress();
                return;
            }
            stats::CheckedRequest checked;
            try {
                checked = stats::checkRequest(state_.pressInput(), state_.lists());
            } catch (const stats::StatError& e) {
                showLists(); // a dimension may have been reset to its all-rows
                if (!refused(e))
                    throw;
                return;
            }
            // A check that succeeds tells through boxesReset whether the boxes need renewing;
            // after a failed one they are renewed in any case.
            if (checked.boxesReset)
                showLists();
            dialogs_.showStatus(kNotice);
            // Off the window's thread: the work is given the checked request and the folder
            // and reads the agency tables only; the window takes the result once it has ended.
            const QString xdane = program_.xdane;
            // The folder, code page and collation are taken out of program_ before the work
            // starts, so the work does not reach into program_; the shared pointer keeps the
            // collation alive meanwhile.
            const std::optional<table::CodePage> codePage = program_.stronaKodowa;
            const std::shared_ptr<const table::Collation> collation =
                program_.environment->sharedCollation();
            std::optional<stats::PressResult> result;
            // The work uses this method's local variables by reference, so they must outlive it:
            // runWork() has to return only when the work is over.
            const bool done = ui::runWork(dialogs_, [&](const core::Progress& progress) {
                progress.step(kNotice);
                // The tables as they are now: the agency program may have written since the
                // last press. One opening serves the whole press.
                const stats::AgencySources sources = stats::AgencySources::open(xdane, codePage);
                // checked is given away here and must not be read afterwards. result stays empty
                // if the computation throws, so it is read only after done has been tested.
                result = stats::computeRequest(std::move(checked), sources, collation, progress);
            });
            if (!done) { // "Anuluj": no chart
                endPress();
                refresh();
                return;
            }
            // Hidden before the chart opens, since showChart_() returns only when the chart window
            // is closed; the status line is cleared after that.
            generuj1_->hide();
            showChart_(*result);
            dialogs_.clearStatus();
            refresh();
        });
    // The early returns above have already ended the press themselves; this covers a fault that
    // broke off the body.
    if (!done)
        endPress();
}

} // namespace charts
