#include "console/RouteSetRules.h"

#include "data/FareFile.h"
#include "text/ErrorTable.h"

#include <cmath>

namespace RouteSetRules {

QString folderPrefix(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

double leadingNumber(const QString& text)
{
    double value = 0;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // The first character that is not a digit ends the number, so "12a3" reads 12 and "-5" reads
    // 0. Summing in a double keeps a long text from overflowing an integer.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return value;
}

int16_t startSection(const QString& sectionText)
{
    const double value = std::nearbyint(leadingNumber(sectionText));
    if (value < 1)
        return 1;
    // The limits are applied while the value is still a double: "99999" becomes 300 here, before a
    // cast to int16_t that could not hold it.
    if (value > MaxSection)
        return MaxSection;
    return static_cast<int16_t>(value);
}

QString routeNumberText(const QString& routeText)
{
    return QString::number(leadingNumber(routeText), 'f', 0);
}

QString fareFilePath(const QString& folderPrefix, const QString& routeNumber)
{
    return folderPrefix + FareFile::fileName(routeNumber);
}

CountCheck checkCount(int16_t count, int16_t startSection)
{
    if (count == 0)
        return CountCheck::ZeroCount;
    // With 10 records, section 9 passes (9 < 9 is false) and section 10 is refused.
    if (count - 1 < startSection)
        return CountCheck::SectionTooHigh;
    return CountCheck::Ok;
}

QString countMessage(CountCheck check)
{
    switch (check) {
    case CountCheck::ZeroCount:
        return MsgZeroCount;
    case CountCheck::SectionTooHigh:
        return MsgSectionTooHigh;
    case CountCheck::Ok:
        break;
    }
    return {};
}

QString errorMessage(const AppError& error)
{
    if (error.number == ErrorTable::FileNotFound)
        return MsgNoData;
    return error.description();
}

QString ticketDate(int ticketDateMode, const QDate& today, const QString& fixedDate)
{
    if (ticketDateMode == 0 || ticketDateMode == 1)
        return today.toString(QStringLiteral("MM-dd-yyyy"));
    return fixedDate;
}

} // namespace RouteSetRules
