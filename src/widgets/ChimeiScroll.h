#pragma once

#include <cstdint>

// The scroll of a long stop name as one state: a pause with the strip blank, then the glyph
// picture entering at the bottom of the viewport and moving up by Speed/200 pixels per step
// until it has left the top and travelled one more viewport height, then the next pause.
// Steps are counted from elapsed time at a fixed rate, so the state can be brought up to
// date from any timer tick; nothing here waits or loops on its own.
class ChimeiScroll
{
public:
    // Steps per second. At the default Speed 5 (1/40 pixel per step) this moves 50 pixels
    // per second.
    static constexpr int StepsPerSecond = 2000;
    static constexpr int64_t StepMicros = 1'000'000 / StepsPerSecond;

    enum class Phase { Idle, Pause, Moving };

    // Begins a scroll at `nowUs` (microseconds of a steady clock) with its first pause; the
    // picture lies just below the viewport.
    void start(int64_t nowUs, int viewportHeight, int pictureHeight, int32_t startWaitMs);

    // Ends the scroll; the caller puts the picture's top back at 0.
    void stop();

    // Runs every pause end and every step due by `nowUs`. `speed` is read at every step;
    // a Speed of 0 found when the first pass begins is set to 1. `startWaitMs` is the pause
    // for a pass that ends now. Returns true when the shown (rounded) top changed.
    bool advance(int64_t nowUs, int16_t& speed, int32_t startWaitMs);

    Phase phase() const { return m_phase; }
    bool running() const { return m_phase != Phase::Idle; }
    double position() const { return m_position; }
    // The picture's top as shown: the position rounded to whole pixels.
    int top() const { return m_top; }
    // When the running pause ends (meaningful in Phase::Pause).
    int64_t pauseEndUs() const { return m_pauseEndUs; }
    // Passes finished since start().
    int passes() const { return m_passes; }
    // Steps taken in the current pass.
    int64_t stepsInPass() const { return m_steps; }

private:
    void beginPause(int64_t atUs, int32_t waitMs);

    Phase m_phase = Phase::Idle;
    bool m_firstPass = false;
    int m_viewportHeight = 0;
    int m_pictureHeight = 0;
    double m_position = 0.0;
    int m_top = 0;
    int64_t m_pauseEndUs = 0;
    int64_t m_moveStartUs = 0;
    int64_t m_steps = 0;
    int m_passes = 0;
};
