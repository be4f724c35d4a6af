#include "remote/RateLimiter.h"

bool RateLimiter::allow(const QString& client, int64_t nowMs)
{
    // Forget the clients whose window is over, so the table stays as small as the traffic.
    for (auto it = m_times.begin(); it != m_times.end();) {
        std::deque<int64_t>& times = it.value();
        while (!times.empty() && times.front() <= nowMs - 1000)
            times.pop_front();
        it = times.empty() ? m_times.erase(it) : std::next(it);
    }
    std::deque<int64_t>& times = m_times[client];
    if (int(times.size()) >= m_perSecond)
        return false;
    times.push_back(nowMs);
    return true;
}
