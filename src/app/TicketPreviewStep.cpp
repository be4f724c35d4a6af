/*
 * Prepares the texts and numbers of a preview ticket and has the plug-in library draw them on a
 * picture. draw() is the entry point: it clears the picture when needed, then fills in the date,
 * time and route number from the helpers above it.
 */
#include "app/TicketPreviewStep.h"

#include "preview/ResourceLibrary.h"

#include <cmath>
#include <limits>

namespace TicketPreviewStep {

QString dateText(int dateChoice, const QDate& today, const QString& keptDate, const QString& fixedDate)
{
    switch (dateChoice) {
    case 0:
        return today.toString(QStringLiteral("MM-dd-yyyy"));
    case 1:
        return keptDate;
    default:
        return fixedDate;
    }
}

QString timeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

int32_t routeNumber(const QString& routeText)
{
    // The leading number: blanks, a sign, digits, a decimal point and more digits.
    qsizetype i = 0;
    const qsizetype n = routeText.size();
    while (i < n && (routeText[i] == u' ' || routeText[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (routeText[i] == u'+' || routeText[i] == u'-'))
        ++i;
    // The limit to ASCII leaves out full-width digits, which isDigit() also accepts. " 12.5a"
    // gives the slice "12.5", which rounds to 12, while "13.5" gives 14; a sign alone does not
    // convert and gives 0.
    while (i < n && routeText[i].isDigit() && routeText[i].unicode() < 0x80)
        ++i;
    if (i < n && routeText[i] == u'.') {
        ++i;
        while (i < n && routeText[i].isDigit() && routeText[i].unicode() < 0x80)
            ++i;
    }
    bool ok = false;
    const double value = routeText.mid(start, i - start).toDouble(&ok);
    if (!ok || std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value); // half to even in the default rounding mode
    // Clamped before the cast, because converting a double outside the range of int32_t is
    // undefined.
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

bool draw(QImage& picture, const Options& options, const Stop& stop, int16_t company, const QDateTime& now,
          ResourceLibrary& library, qint64* whiteKey)
{
    bool written = false;
    if (!whiteKey || picture.cacheKey() != *whiteKey) {
        picture.fill(Qt::white);
        written = true;
        // Read after the fill, which itself changes the key. A ticket drawn later changes it
        // again, so the next call clears.
        if (whiteKey)
            *whiteKey = picture.cacheKey();
    }
    if (!options.on)
        return written;
    const QString date = dateText(options.dateChoice, now.date(), stop.keptDate, options.fixedDate);
    library.RB4_DrawSeiriken(options.pluginFile, &picture, stop.stopName, date, timeText(now.time()),
                             routeNumber(stop.routeText), stop.ticketNumber, stop.position, company);
    return true;
}

} // namespace TicketPreviewStep
