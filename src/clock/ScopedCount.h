#pragma once

#include <functional>

// Counts something while it lasts: one object per running wait or open box, so a counter says
// whether any is running, also when they nest. One observer (the remote console, which shows
// whether the console is busy or has a box open) hears every count go up and down.
class ScopedCount
{
public:
    explicit ScopedCount(int& count) : m_count(count)
    {
        ++m_count;
        notify();
    }
    ~ScopedCount()
    {
        --m_count;
        notify();
    }
    // nullptr: nobody hears.
    static void setObserver(std::function<void()> observer) { observerSlot() = std::move(observer); }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    static std::function<void()>& observerSlot()
    {
        static std::function<void()> observer;
        return observer;
    }
    static void notify()
    {
        if (const std::function<void()>& observer = observerSlot())
            observer();
    }

    int& m_count;
};
