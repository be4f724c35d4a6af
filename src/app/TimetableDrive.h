#pragma once

#include "console/DriveRules.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class frmCtl;

// "--drive [SPEED]": the drive starts by itself after every route set whose timetable exists.
struct DriveCommandLine
{
    std::optional<int> speed; // set when the command line asks for a drive
    QString error;

    static DriveCommandLine parse(const QStringList& arguments);
};

// The console driving the route on its timetable (the route's NUMBERdia.csv in the announcement
// folder): at each stop's departure the board does what "送り" does, one timer set to the next
// departure at a time. A click on a stepping, route set, display clear or announcement button
// ends it (the console sees to that), as do a refused start and quitting.
class TimetableDrive : public QObject
{
    Q_OBJECT

public:
    explicit TimetableDrive(frmCtl& console);

    // Starts driving the route on the board at `speed` (1 real time, 2 to 600 faster), ending a
    // drive already on. Empty when it started; otherwise why not, for the operator.
    QString start(int speed);
    // Why a drive could not start now; empty when it can.
    QString problem(int speed) const;
    void stop();

    bool isOn() const { return m_drive.has_value(); }
    int speed() const { return m_drive ? m_drive->speed() : 0; }
    // The departure the board waits for, as the timetable writes it; empty when none.
    QString nextDeparture() const;
    // The time a ticket taken now shows: the trip's time during a drive faster than real time
    // (today's date), the clock's otherwise.
    QDateTime ticketTime() const;

signals:
    void changed();

private:
    struct Loaded
    {
        QList<DriveRules::Times> times;
        QString error;
    };
    Loaded load() const;
    void depart();
    void announceLeading();
    void schedule();

    frmCtl& m_console;
    std::optional<DriveRules::Drive> m_drive;
    QTimer m_timer;
};
