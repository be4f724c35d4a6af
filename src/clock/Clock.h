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
