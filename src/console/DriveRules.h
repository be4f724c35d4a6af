#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The board driving a trip by itself on its timetable, apart from any window: which stop the
// board shows at a moment, and how long it is until it leaves that stop. The board shows a stop
// from the departure from the stop before it until its own departure (the next stop's fares go
// up as the bus leaves, as on a real bus), the first stop until the trip's first departure and the
// last stop once it is reached.
namespace DriveRules {

// SPEED 1 is real time: the board joins the trip where the clock is. SPEED 2 to 600 runs the trip
// that much faster, from its first departure.
inline constexpr int RealTime = 1;
inline constexpr int MinSpeed = 2;
inline constexpr int MaxSpeed = 600;
// At SPEED 2 and more the board waits at the first stop this long (wall time) before the first
// departure, so the first announcement is heard there.
inline constexpr int LeadInMs = 3000;
inline constexpr qint64 DayMs = 24LL * 3600 * 1000;

// One stop of the timetable, in seconds from the service day's midnight (past 24:00 allowed).
struct Times
{
    int arrival = 0;
    int departure = 0;
};

// SPEED as given on the command line or by the remote console: 1, or 2 to 600.
std::optional<int> parseSpeed(const QString& text);

class Drive
{
public:
    // A drive over at least 2 stops with times that do not go back, started at `startedAt`.
    Drive(QList<Times> stops, int speed, const QDateTime& startedAt, int leadInMs = LeadInMs);

    int speed() const { return m_speed; }
    int stopCount() const { return int(m_stops.size()); }
    // The trip's time at `now`, in ms from the service day's midnight. At real time, a trip that
    // runs past 24:00 is still on in the small hours: 0:30 is 24:30 of the trip's day while the
    // trip lasts that long.
    qint64 tripMs(const QDateTime& now) const;
    // The stop (from 0) the board shows at `now`.
    int stopAt(const QDateTime& now) const;
    // Wall time from `now` until the board leaves stop `shown` (0 when that is already due);
    // nothing at the last stop, where the drive ends.
    std::optional<qint64> msUntilDeparture(int shown, const QDateTime& now) const;
    // The trip's departure from stop `shown` as the timetable writes it ("07:04:00", "25:10:00").
    QString departureText(int shown) const;

private:
    QList<Times> m_stops;
    int m_speed;
    QDateTime m_startedAt;
    int m_leadInMs;
};

} // namespace DriveRules
