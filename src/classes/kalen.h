#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;

namespace classes {

// The picked date, the host's: as text (`xx7`, " 5. 3.2008") and as a date (`yy7`).
struct KalenValues {
    QString xx7;
    QDate yy7;
};

// The calendar `kalen`: today is shown; a double-click on a day, Enter or Esc leaves the
// shown date in the values and hides the widget the calendar is placed on. The values are
// set once more when the calendar goes.
class Kalen : public QWidget {
    Q_OBJECT
public:
    explicit Kalen(KalenValues& values, QWidget* parent = nullptr);
    ~Kalen() override;

    QCalendarWidget* calendar() const { return calendar_; }

signals:
    void picked(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take(const QDate& date);
    void pick(const QDate& date);

    KalenValues& values_;
    QCalendarWidget* calendar_;
};

} // namespace classes
