#pragma once

#include <QDateTime>

// The one place the program asks for today's date and the time of day, so tests can pin it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    // The clock in use: the system clock unless a test installed another.
    static const Clock& current();
    // Installs a clock (not owned); nullptr returns to the system clock.
    static void install(const Clock* clock);

    static QDate today() { return current().now().date(); }
    static QTime timeOfDay() { return current().now().time(); }
};

// A clock that stands still at a given moment, for tests.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(QDateTime at) { m_at = std::move(at); }

private:
    QDateTime m_at;
};
