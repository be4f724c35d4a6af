#pragma once

#include <QDate>

#include <cstdint>

// The date record that Call_dlg111 fills (the eight 16-bit fields of a system time).
struct SystemTime
{
    int16_t wYear = 0;
    int16_t wMonth = 0;
    int16_t wDayOfWeek = 0;
    int16_t wDay = 0;
    int16_t wHour = 0;
    int16_t wMinute = 0;
    int16_t wSecond = 0;
    int16_t wMilliseconds = 0;
};

// The date part of the date record the date choice fills.
namespace SystemTimeDate {

// Year, month, day and day of the week (0 = Sunday ... 6 = Saturday); the time fields are left
// as they are. An invalid date leaves the record untouched.
inline void setDate(SystemTime& record, QDate date)
{
    if (!date.isValid())
        return;
    record.wYear = int16_t(date.year());
    record.wMonth = int16_t(date.month());
    record.wDay = int16_t(date.day());
    record.wDayOfWeek = int16_t(date.dayOfWeek() % 7);
}

// The record's date; invalid when its year, month and day make none (a zeroed record).
inline QDate dateOf(const SystemTime& record)
{
    return QDate(record.wYear, record.wMonth, record.wDay);
}

} // namespace SystemTimeDate
