/*
 * Builds the modal chart window, with the chart on the left and a fixed-width column of tabs and
 * output buttons on the right, all working on one ChartSession. The constructor does the whole
 * start in order: widgets, button actions, set-up and first redraw, then the session values that
 * must be ready before the editing tabs are placed. Output actions and chart clicks run through
 * the session's guarded call under a routine name. Later, the first show moves the focus, and an
 * application-wide event filter turns a plain Esc into closing the window.
 */
#include "charts/windows/moja.h"

#include "charts/chart_columns.h"
#include "charts/click_report.h"
#include "charts/sales_rows.h"
#include "charts/windows/editing_tabs.h"
#include "charts/windows/page_frame.h"
#include "platform/ui/caption.h"
#include "platform/ui/widgets/help_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace charts {

namespace {

// The name becomes the page's object name, which page() searches for; the caption is only what the
// user reads.
struct TabPage {
    const char* name;
    const char* caption;
    bool enabled; // Axis follows the chart kind later; it starts disabled
};

// The tabs of PF in their order; only Style and Data are open when the window starts.
constexpr TabPage kPages[] = {
    {"p_Style", "Style", true},
    {"p_Legends", "Legends", false},
    {"P_Axis", "Axis", false},
    {"p_Colors", "Colors", false},
    {"p_Background", "Background", false},
    {"p_Scales", "Scales", false},
    {"p_Quality", "Quality", false},
    {"p_Data", "Data", true},
    {"p_Props", "Properties", false},
    {"p_About", "About", false},
};

struct OutputButton {
    const char* name;
    QString caption; // "\\<" marks the access key
    QStyle::StandardPixmap picture;
    QKeySequence key; // the standard shortcut of a button without an access key
};

// The order is that of the column, and the last entry must stay the back button: the constructor
// takes buttons_.back() and connects it to reject().
const OutputButton kButtons[] = {
    {"Command6", QStringLiteral(" Eksportuj do \\<HTML"), QStyle::SP_FileLinkIcon, {}},
    {"Command7", QStringLiteral(" Eksportuj do MS \\<Word"), QStyle::SP_FileIcon, {}},
    {"Command5", QStringLiteral(" Kopiuj do schowka"), QStyle::SP_DialogApplyButton,
     QKeySequence(Qt::CTRL | Qt::Key_C)},
    {"CmdSave", QStringLiteral(" Zapisz jako obraz"), QStyle::SP_DialogSaveButton,
     QKeySequence(Qt::CTRL | Qt::Key_S)},
    {"Command9", QStringLiteral("  Pokaż dane z wykresu w tabeli / eksportuj do EXCEL"),
     QStyle::SP_FileDialogDetailedView, QKeySequence(Qt::CTRL | Qt::Key_E)},
    {"Command11", QStringLiteral(" Drukuj wykres"), QStyle::SP_ComputerIcon,
     QKeySequence(Qt::CTRL | Qt::Key_P)},
    {"Command8", QString(), QStyle::SP_ArrowBack, QKeySequence(Qt::Key_Escape)},
};

// A small bar chart for the window's icon.
QIcon chartIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    const QColor colors[] = {kBlue, kGrey, kGreen};
    const int heights[] = {18, 26, 12};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colors[i]);
        // Bars are 8 wide at a step of 9, leaving a gap of one pixel, and start at 30 minus their
        // height so that they share one base. For i = 1 that gives x = 12 and y = 30 - 26 = 4.
        p.drawRect(3 + 9 * i, 30 - heights[i], 8, heights[i]);
    }
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(1, 31, 31, 31);
    return QIcon(pixmap);
}

constexpr int kSideWidth = 360;

} // namespace

Moja::Moja(const stats::StatRequest& request, const table::WorkTable& sales, data::Program& program,
           ui::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), session_(request, sales, program, dialogs) {
    setObjectName(QStringLiteral("moja"));
    setWindowTitle(kMojaCaption);
    ui::installHelp(this, QStringLiteral("moja"));
    setWindowIcon(chartIcon());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* chart = new chart::ChartWidget(this);
    chart->setObjectName(QStringLiteral("Chart"));
    chart->setFocusPolicy(Qt::StrongFocus);
    // Set before the output buttons are connected and the tabs are placed, as their actions reach
    // the chart through the session.
    session_.chart = chart;

    tabs_ = new PageFrame(this);
    tabs_->setObjectName(QStringLiteral("PF"));
    for (const auto& p : kPages) {
        auto* pageWidget = new QWidget(tabs_);
        pageWidget->setObjectName(QLatin1String(p.name));
        const int index = tabs_->addTab(pageWidget, QLatin1String(p.caption));
        // A disabled page is still made, so page() finds it and placeEditingTabs can fill P_Axis
        // before it is opened.
        tabs_->setTabEnabled(index, p.enabled);
    }
    tabs_->setCurrentIndex(0);

    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setSpacing(4);
    for (const auto& b : kButtons) {
        auto* button = new QPushButton(style()->standardIcon(b.picture),
                                       ui::accessKeyCaption(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        // Setting an empty shortcut would clear the access key that the button took from its
        // caption.
        if (!b.key.isEmpty())
            button->setShortcut(b.key);
        // Push buttons in a dialog are auto-default, so without this Enter could press one of
        // them, for example start an export.
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
        buttonColumn->addWidget(button);
        buttons_.push_back(button);
    }
    QPushButton* back = buttons_.back();
    back->setToolTip(QStringLiteral("Powrót"));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    // OutputActions keeps references to the session and the opener. Both are declared before
    // outputs_ in the class, so they are destroyed after it.
    outputs_ = std::make_unique<OutputActions>(session_, desktopOpener_);
    const std::pair<const char*, void (OutputActions::*)()> outputs[] = {
        {"Command6", &OutputActions::htmlReport},       {"Command7", &OutputActions::wordDocument},
        {"Command5", &OutputActions::copyToClipboard},  {"CmdSave", &OutputActions::savePicture},
        {"Command9", &OutputActions::tableAndWorkbook}, {"Command11", &OutputActions::print},
    };
    // Each name here must also stand in kButtons, otherwise outputButton() gives nullptr and the
    // action is connected to nothing. The name also makes the routine, for example
    // "Command6.Click".
    for (const auto& [name, action] : outputs) {
        const QString routine = QLatin1String(name) + QStringLiteral(".Click");
        connect(outputButton(QLatin1String(name)), &QPushButton::clicked, this,
                [this, routine, action = action] {
                    // unique_ptr has no ->* operator, so the member pointer is called through the
                    // raw pointer.
                    session_.guarded(routine, [&] { (outputs_.get()->*action)(); });
                });
    }

    auto* side = new QVBoxLayout;
    side->addWidget(tabs_, 1);
    side->addLayout(buttonColumn);
    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(kSideWidth);
    side->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(chart, 1);
    layout->addWidget(sideWidget);

    // Esc closes the window whichever control has the focus, also one that takes Esc for
    // itself (a grid's cell editor): the key is caught before it reaches the control.
    qApp->installEventFilter(this);

    // The mouse button is ignored: a release of any button that the chart signals is reported.
    connect(chart, &chart::ChartWidget::shapeReleased, this,
            [this](const chart::Hit& hit, Qt::MouseButton) {
                session_.guarded(QStringLiteral("moja.chart.mouseup"), [&] { reportClick(hit); });
            });

    // The start: the criteria window's wait message goes, then the set-up and one redraw.
    session_.dialogs.clearStatus();
    // The wait message is cleared before this call, so it does not stay on the screen when the
    // set-up throws.
    session_.setup = setUpChart(session_.request);
    // Written back so that the session's request carries the same op2 as the set-up.
    session_.request.OP2 = session_.setup.op2;
    session_.sales.goTop();
    // The chart gets a function instead of finished rows, so rows can be worked out from the sales
    // for whatever settings it passes.
    chart->chart().setRowSource(
        [this](const chart::Settings& settings) { return chartRows(session_.sales, settings); });
    chart->chart().setSettings(session_.setup.settings);
    chart->redraw();

    // The Data tab's starting point: the colour mode it restores and the series table.
    session_.nColorType = chart->chart().settings().colorMode;
    // Made from the settings the chart holds after the redraw, and before placeEditingTabs hands
    // the session to the tabs.
    session_.chartColumns = makeChartColumns(chart->chart().settings());
    placeEditingTabs(*this);

    // The screen's room also where no window manager maximises the window, and when the user
    // restores it from maximised.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Names are compared exactly, so "P_Axis" is found but "p_Axis" gives nullptr. Callers such as
// focusChartKindList() use the result unchecked, so the names they ask for must stay in kPages.
QWidget* Moja::page(const QString& name) const {
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->widget(i)->objectName() == name)
            return tabs_->widget(i);
    }
    return nullptr;
}

QPushButton* Moja::outputButton(const QString& name) const {
    for (auto* b : buttons_) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}

// findChild searches all levels below the page, so the list is found although the tab sits inside
// a scroll area.
void Moja::focusChartKindList() {
    QWidget* list =
        page(QStringLiteral("p_Style"))->findChild<QWidget*>(QStringLiteral("cmbChartType"));
    (list ? list : session_.chart)->setFocus(Qt::OtherFocusReason);
}

// Being installed on the application, the filter sees the events of every object, also while this
// window is hidden. ShortcutOverride is sent before the key press itself, which is what lets Esc
// be taken ahead of the focused control. Returning false passes an event on untouched.
bool Moja::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !isVisible())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Esc with a modifier passes, and so does Esc in another window, such as a dialog opened over
    // this one, which then closes by itself.
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || !widget ||
        widget->window() != this)
        return false;
    // Accepting the override keeps Qt from also trying Esc as a shortcut, which is the key of the
    // back button Command8.
    event->accept();
    reject();
    return true;
}

// A window can be shown more than once, for example when restored after being minimised. Only the
// first time moves the focus, so later the user's place is kept.
void Moja::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    focusChartKindList();
}

// A hit without a legend gives no message, so a click that names no series stays silent.
void Moja::reportClick(const chart::Hit& hit) {
    if (hit.legend.isEmpty())
        return;
    ui::Message box;
    box.text = clickReportText(hit);
    box.title = kClickReportTitle;
    box.icon = ui::Icon::Information;
    box.buttons = ui::Buttons::Ok;
    session_.dialogs.message(box);
}

} // namespace charts
