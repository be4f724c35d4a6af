#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>

class ResourceLibrary;

// The ticket preview drawn for the stop on display: which date and time go on the ticket, and
// the drawing through the plug-in host.
namespace TicketPreviewStep {

// The options the preview reads from the options dialog at the moment it draws.
struct Options
{
    bool on = false;    // "整理券プレビュー機能を使用する"
    QString pluginFile; // the plug-in in use (txtSeiriPlgDir)
    int dateChoice = 0; // 0 today's date at every print, 1 the date kept at the route set, 2 the fixed date
    QString fixedDate;  // the fixed date, "yyyy/mm/dd" (Label10)
};

// The stop on display.
struct Stop
{
    QString stopName;
    int16_t ticketNumber = 0; // the ticket number kept with the stop
    int16_t position = 0;     // its position on the route, from 1
    QString routeText;        // the route number as entered
    QString keptDate;         // the ticket date kept at the route set, "mm-dd-yyyy" or the fixed date
};

// The date the ticket prints: today as "mm-dd-yyyy" (choice 0), the date kept at the route set
// (choice 1), otherwise the fixed date.
QString dateText(int dateChoice, const QDate& today, const QString& keptDate, const QString& fixedDate);
// The time the ticket prints, "hh:mm:ss" on the 24-hour clock.
QString timeText(const QTime& time);
// The route number text read as a number (its leading number, as typed, fractions rounded half
// to even) and kept within 32 bits; 0 when it starts with no number.
int32_t routeNumber(const QString& routeText);

// One preview: clears the picture to white, then (only with the preview on) draws the ticket of
// the stop through the library with the date and time of `now` and the company position
// (-1 for none). With `whiteKey` the picture's cache key after the last clearing is kept
// there, and a picture not written to since (every write changes the key) is not cleared again.
// Returns whether the picture was written to.
bool draw(QImage& picture, const Options& options, const Stop& stop, int16_t company, const QDateTime& now,
          ResourceLibrary& library, qint64* whiteKey = nullptr);

} // namespace TicketPreviewStep
