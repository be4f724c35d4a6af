#include "console/DriveRules.h"

#include <algorithm>

namespace DriveRules {

std::optional<int> parseSpeed(const QString& text)
{
    bool ok = false;
    const int speed = text.toInt(&ok);
    if (!ok || text.trimmed() != text || text.startsWith(u'+') ||
        (speed != RealTime && (speed < MinSpeed || speed > MaxSpeed)))
        return std::nullopt;
    return speed;
}

Drive::Drive(QList<Times> stops, int speed, const QDateTime& startedAt, int leadInMs)
    : m_stops(std::move(stops)), m_speed(speed), m_startedAt(startedAt), m_leadInMs(leadInMs)
{
}

qint64 Drive::tripMs(const QDateTime& now) const
{
    if (m_speed == RealTime) {
        const qint64 ofDay = now.time().msecsSinceStartOfDay();
        const qint64 lastArrival = qint64(m_stops.last().arrival) * 1000;
        return ofDay + DayMs <= lastArrival ? ofDay + DayMs : ofDay;
    }
    const qint64 first = qint64(m_stops.first().departure) * 1000;
    const qint64 elapsed = m_startedAt.msecsTo(now) - m_leadInMs;
    return first + elapsed * m_speed;
}

int Drive::stopAt(const QDateTime& now) const
{
    const qint64 t = tripMs(now);
    int left = 0; // departures passed
    while (left < m_stops.size() - 1 && qint64(m_stops[left].departure) * 1000 <= t)
        ++left;
    return left;
}

std::optional<qint64> Drive::msUntilDeparture(int shown, const QDateTime& now) const
{
    if (shown < 0 || shown >= m_stops.size() - 1)
        return std::nullopt;
    const qint64 ahead = qint64(m_stops[shown].departure) * 1000 - tripMs(now);
    if (ahead <= 0)
        return 0;
    // Rounded up, so the departure is never taken before it is due.
    return (ahead + m_speed - 1) / m_speed;
}

QString Drive::departureText(int shown) const
{
    if (shown < 0 || shown >= m_stops.size())
        return {};
    const int s = m_stops[shown].departure;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace DriveRules
