/*
 * Shows a running job's reports by polling it on a timer, and ends the dialog when the job has
 * finished. Each tick goes through follow, which either closes with a result taken from the job's
 * outcome or passes the latest report to showReport. A user's wish to close only requests
 * cancellation, so the window stays until the job has ended.
 */
#include "platform/ui/widgets/progress_window.h"

#include "platform/ui/caption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

constexpr int kFollowMs = 50;
constexpr int kBarSteps = 1000; // the bar's range: counts beyond an int are shown in parts

} // namespace

// Keeps a reference to the job, so the job must outlive the window.
ProgressWindow::ProgressWindow(core::Job& job, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      job_(job) {
    setObjectName(QStringLiteral("ProgressWindow"));
    setModal(true);
    const QString title = parent != nullptr ? parent->window()->windowTitle().trimmed() : QString();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Proszę czekać") : title);

    step_ = new QLabel(this);
    step_->setObjectName(QStringLiteral("ProgressStep"));
    step_->setTextFormat(Qt::PlainText);
    step_->setWordWrap(true);
    stage_ = new QLabel(this);
    stage_->setObjectName(QStringLiteral("ProgressStage"));
    stage_->setTextFormat(Qt::PlainText);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setTextVisible(true);
    bar_->setMinimumWidth(380);
    cancel_ = new QPushButton(accessKeyCaption(QStringLiteral("\\<Anuluj")), this);
    cancel_->setObjectName(QStringLiteral("ProgressCancel"));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(step_);
    layout->addWidget(stage_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);

    // Fills the labels before the first tick, so the window does not open empty.
    showReport(job_.report());
    connect(&timer_, &QTimer::timeout, this, &ProgressWindow::follow);
    timer_.start(kFollowMs);
}

QString ProgressWindow::countText(std::int64_t done, std::int64_t total) {
    const QLocale polish(QLocale::Polish);
    return QStringLiteral("%1 z %2").arg(polish.toString(static_cast<qlonglong>(done)),
                                         polish.toString(static_cast<qlonglong>(total)));
}

void ProgressWindow::showReport(const core::JobReport& report) {
    step_->setText(report.step);
    // Once cancelling is requested, the stopping text wins over the report's stage; otherwise the
    // next tick would overwrite what reject has set.
    stage_->setText(job_.cancelRequested() ? kStopping : report.stage);
    stage_->setVisible(!stage_->text().isEmpty());
    if (report.total > 0) {
        const auto done = std::clamp<std::int64_t>(report.done, 0, report.total);
        bar_->setRange(0, kBarSteps);
        // Multiplying first in 64 bits keeps the fraction that whole division would lose: 12 000
        // of 76 107 gives step 157 of 1000.
        bar_->setValue(static_cast<int>(done * kBarSteps / report.total));
        bar_->setFormat(countText(done, report.total));
    } else {
        bar_->setRange(0, 0); // busy
        bar_->setFormat(QString());
    }
}

// The base reject is not called, because it would close the window while the work still runs. A
// job that has already finished closes it at once, without waiting for a tick.
void ProgressWindow::reject() {
    job_.cancel();
    cancel_->setEnabled(false);
    stage_->setText(kStopping);
    stage_->setVisible(true);
    if (job_.finished())
        follow();
}

void ProgressWindow::follow() {
    if (job_.finished()) {
        timer_.stop();
        // Uses done directly, since reject here would only ask for cancelling again.
        QDialog::done(job_.outcome() == core::Job::Outcome::Done ? QDialog::Accepted
                                                                 : QDialog::Rejected);
        return;
    }
    showReport(job_.report());
}

} // namespace ui
