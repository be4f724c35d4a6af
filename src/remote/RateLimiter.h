#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>

// Requests per second per client: a client may make `perSecond` requests in any one-second
// window; the rest are refused until the window has moved on. Times are milliseconds of a
// steady clock, given by the caller so tests need no clock.
class RateLimiter
{
public:
    explicit RateLimiter(int perSecond) : m_perSecond(perSecond) {}

    // Counts a request of `client` at `nowMs`; false when it is one too many.
    bool allow(const QString& client, int64_t nowMs);

    // Clients with requests in the window (forgotten once their window is empty).
    int clients() const { return int(m_times.size()); }

private:
    int m_perSecond;
    QHash<QString, std::deque<int64_t>> m_times;
};
