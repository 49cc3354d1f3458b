#pragma once

#include <QDate>
#include <QString>

namespace data {

// The calendar's picked date as text (`xx7`): day and month in two characters each, a
// leading blank below 10, dots between them and the four-digit year (" 5. 3.2008").
QString calendarDateText(const QDate& date);

} // namespace data
