#pragma once

#include "gui/SystemTimeDate.h"

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// A date choice on a calendar. It opens on the record's date when that is a valid one,
// otherwise on today's.
class DateChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DateChoiceDialog(const SystemTime& start, QWidget* parent = nullptr);

    QDate selectedDate() const;
    void setSelectedDate(QDate date);

    // After the dialog closed: when a date was chosen, fills the record's year, month, day and
    // day of the week and returns 1; otherwise leaves the record as it is and returns 0.
    int32_t writeBack(SystemTime& record) const;

private:
    QCalendarWidget* m_calendar;
};
