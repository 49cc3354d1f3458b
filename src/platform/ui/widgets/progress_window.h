#pragma once

#include "platform/core/job.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

// The window of a long job: the job's step, the part under way, a bar of its count with
// "12 000 z 76 107" (a busy bar while it is not counted) and "Anuluj". It follows the job's
// reports while the work runs and closes itself when the work has ended. "Anuluj", Escape and
// the close box ask the work to stop; the window then says so and waits for the work to end,
// which it does at its next look.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(core::Job& job, QWidget* parent = nullptr);

    // Shows a report (the window reads the job's own as it goes).
    void showReport(const core::JobReport& report);
    // "12 000 z 76 107": the count of a report as the bar shows it.
    static QString countText(std::int64_t done, std::int64_t total);

    static inline const QString kCancel = QStringLiteral("Anuluj");
    static inline const QString kStopping = QStringLiteral("Przerywanie...");

protected:
    // Escape and the close box: as "Anuluj".
    void reject() override;

private:
    void follow();

    core::Job& job_;
    QLabel* step_;
    QLabel* stage_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QTimer timer_;
};

} // namespace ui
