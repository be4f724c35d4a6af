#include "widgets/ChimeiScroll.h"

#include <cmath>

void ChimeiScroll::start(int64_t nowUs, int viewportHeight, int pictureHeight, int32_t startWaitMs)
{
    m_viewportHeight = viewportHeight;
    m_pictureHeight = pictureHeight;
    m_firstPass = true;
    m_passes = 0;
    m_steps = 0;
    m_position = viewportHeight;
    m_top = viewportHeight;
    beginPause(nowUs, startWaitMs);
}

void ChimeiScroll::stop()
{
    m_phase = Phase::Idle;
    m_top = 0;
    m_position = 0.0;
}

void ChimeiScroll::beginPause(int64_t atUs, int32_t waitMs)
{
    // A negative wait counts as none: it must not hold the strip for ever.
    m_phase = Phase::Pause;
    m_pauseEndUs = atUs + int64_t(waitMs > 0 ? waitMs : 0) * 1000;
}

bool ChimeiScroll::advance(int64_t nowUs, int16_t& speed, int32_t startWaitMs)
{
    const int before = m_top;
    while (m_phase != Phase::Idle) {
        if (m_phase == Phase::Pause) {
            if (nowUs < m_pauseEndUs)
                break;
            if (m_firstPass && speed == 0)
                speed = 1;
            m_firstPass = false;
            m_phase = Phase::Moving;
            m_moveStartUs = m_pauseEndUs;
            m_steps = 0;
            m_position = m_viewportHeight;
            m_top = m_viewportHeight;
            continue;
        }
        const int64_t due = (nowUs - m_moveStartUs) / StepMicros;
        bool passEnded = false;
        while (m_steps < due) {
            ++m_steps;
            m_position -= speed / 200.0;
            m_top = static_cast<int>(std::lround(m_position));
            // The picture's bottom edge is a whole viewport height above the viewport's top:
            // the strip has been blank for the travel of one viewport.
            if (-m_viewportHeight >= m_top + m_pictureHeight) {
                passEnded = true;
                break;
            }
        }
        if (!passEnded)
            break;
        ++m_passes;
        m_position = m_viewportHeight;
        m_top = m_viewportHeight;
        beginPause(m_moveStartUs + m_steps * StepMicros, startWaitMs);
    }
    return m_top != before;
}
