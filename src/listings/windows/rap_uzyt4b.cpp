// The listing window: its opening, its state shown, the configuration and the end.
#include "listings/windows/rap_uzyt4b.h"

#include "classes/moverlists.h"
#include "listings/printed_report.h"
#include "listings/windows/admini.h"
#include "listings/windows/rap_uzyt4b_parts.h"
#include "listings/windows/report_preview.h"
#include "listings/windows/wybdoc.h"
#include "platform/core/user_error.h"
#include "platform/report/quick_report.h"
#include "platform/ui/widgets/desktop_opener.h"
#include "platform/ui/widgets/help_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

namespace listings {

using namespace listing_window;

namespace listing_window {

// The circle's box runs from 1.5 to 10.5 in a 12-pixel square, so the outline and its smoothed
// edge are not cut off at the border.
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

ui::Message uwaga(const QString& text) {
    return {text, QStringLiteral("UWAGA"), ui::Icon::Exclamation, ui::Buttons::Ok, 0};
}

} // namespace listing_window

// The state is made before build(), which fills Combo2 from its field list. A UserError from the
// loading leaves the constructor before any control exists.
RapUzyt4b::RapUzyt4b(data::Program& program, ui::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), program_(program), dialogs_(dialogs) {
    // Opening: the tables, the data folder current, the work tables empty.
    szablon_ = std::make_unique<Szablon>(program_.mypath);
    state_ = std::make_unique<ListingState>(
        DaneEx::load(program_.mypath, program_.environment->sharedCollation()));
    // The current folder belongs to the whole process; closeEvent() sets it back to the program
    // folder.
    QDir::setCurrent(program_.xdane);

    setObjectName(QStringLiteral("rap_uzyt4b"));
    setWindowTitle(QStringLiteral("Generowanie zestawień przez użytkownika"));
    ui::installHelp(this, QStringLiteral("rap_uzyt4b"));
    // CustomizeWindowHint drops the default title bar, so just the listed buttons appear: minimize
    // and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    desktopOpener_ = std::make_unique<ui::DesktopOpener>();
    opener_ = desktopOpener_.get();
    chooseDocument_ = [this](data::Program& p, const MergeFields& fields, QWidget* parent) {
        Wybdoc::choose(p, dialogs_, parent, fields);
    };
    build();
    // The printed report: the working copy made into a quick report shown in the preview.
    report_ = [this](ListingState& s, const data::Program& program, QWidget* parent) {
        // An empty result means no report was prepared, and then no preview opens.
        if (std::optional<PreparedReport> prepared = preparedReport(s, program, dialogs_))
            showReportPreview(prepared->report, dialogs_, parent, program,
                              std::move(prepared->layout));
    };

    fillTemplatePicker(-1);
    if (!rows_.empty())
        state_->pickTemplate(rows_.front()); // "Nowe": an empty definition
    refresh();
    // The window opens with every template and field that reads; one box names the others.
    QStringList damaged = {damagedTemplatesText(rows_),
                           damagedFieldsText(state_->daneEx().damaged())};
    // Either text may be empty; removing the empty ones keeps blank parts out of the box.
    damaged.removeAll(QString());
    // With two texts just the first loses its last character; with one or none the loop does not
    // run.
    for (qsizetype i = 0; i + 1 < damaged.size(); ++i)
        damaged[i].chop(1); // the tab ends the box's text only
    if (!damaged.isEmpty())
        dialogs_.message(uwaga(damaged.join(QStringLiteral("\r\r"))));
    // The larger value wins in each direction: a hint of 900 by 800 gives 1000 by 800.
    resize(sizeHint().expandedTo(QSize(1000, 700)));
    if (!parent) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    mover_->offeredList()->setFocus();
}

// The body runs while state_ still exists; the members go next, and the child controls last, in
// the QWidget destructor.
RapUzyt4b::~RapUzyt4b() {
    // Qt deletes the controls after the members: the signals they send as they lose the focus
    // must not reach the state any more.
    combo2_->removeEventFilter(this);
    // This cuts the lambda connections too, since build() gives the window as their context
    // object.
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
}

// refreshing_ keeps the grid's current-cell handler from writing a row back into the state while
// the controls are being filled.
void RapUzyt4b::refresh() {
    refreshing_ = true;
    {
        QSignalBlocker block(text1_);
        // setText() moves the cursor to the end and clears the undo history, so an unchanged title
        // is left alone.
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
            // A button's id is its position in windowOptions(), as build() assigned it.
            if (choices[i]->kind == state_->option())
                options_->button(static_cast<int>(i))->setChecked(true);
        }
    }
    refreshing_ = false;
    applyEnablingRules();
}

void RapUzyt4b::applyEnablingRules() {
    command1_->setEnabled(true);
    command2_->setEnabled(state_->canDelete());
    command3_->setEnabled(state_->canCorrect());
    check1_->setVisible(state_->sheetBoxesVisible());
    check2_->setVisible(state_->sheetBoxesVisible());
    // The boxes follow the state, not the click. setChecked() does not emit clicked, so their
    // handlers are not called again.
    check1_->setChecked(state_->arkuszSformatowany());
    check2_->setChecked(state_->arkuszNiesformatowany());
}

void RapUzyt4b::showFailure(const QString& what, const QString& message) {
    dialogs_.message({what + QLatin1Char('\r') + message, QStringLiteral("Błąd"), ui::Icon::Stop,
                      ui::Buttons::Ok, 0});
}

void RapUzyt4b::configure() {
    const bool goOn = configure_ ? configure_(*this)
                                 : Admini::run(program_, dialogs_, this) == AdminiOutcome::Closed;
    // close() leads to closeEvent(), so this way out also restores the folder and emits ended().
    if (!goOn) {
        close(); // the data-folder form ended the program
        return;
    }
    afterConfiguration();
}

void RapUzyt4b::afterConfiguration() {
    try {
        // When load() throws, setDaneEx() is not reached: the former field list stays, and the
        // steps below go on with it.
        state_->setDaneEx(DaneEx::load(program_.mypath, program_.environment->sharedCollation()));
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Nie można odczytać listy pól."), e.message());
    }
    {
        // Clearing and filling the list changes its index, which would otherwise run
        // setUpValueBox() on half-built contents.
        QSignalBlocker block(combo2_);
        combo2_->clear();
        combo2_->addItems(state_->daneEx().descriptions());
        combo2_->setCurrentIndex(-1);
    }
    if (state_->pickerOnNowe()) {
        state_->reset();
    } else if (state_->currentTemplate()) {
        // If the record is gone or damaged, the state keeps the definition it has.
        if (auto row = szablon_->find(*state_->currentTemplate()); row && !row->damaged())
            state_->load(*row);
    }
    QDir::setCurrent(program_.xdane);
    refresh();
}

void RapUzyt4b::closeEvent(QCloseEvent* event) {
    // The folder is restored before ended(), so directly connected slots already run in the
    // program folder.
    QDir::setCurrent(program_.mypath);
    event->accept();
    emit ended();
}

} // namespace listings
