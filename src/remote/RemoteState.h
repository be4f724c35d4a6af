#pragma once

#include "remote/RemoteButtons.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>

// What the remote console shows and offers, read from the console and the board at one moment.
struct RemoteState
{
    static constexpr int CellCount = 120;

    // The route as set, its starting section, the stop on display (from 1) and the route's
    // number of stops; empty and 0 while no route is set for stepping.
    QString route;
    int section = 0;
    int stop = 0;
    int stops = 0;
    // The name of the stop on display; empty while the display is cleared.
    QString name;
    // Per fare cell (index 0 is ticket number 1): the value it shows as a number (0 for a dark
    // cell or one that shows no number), the characters lit in each of its digit positions
    // (right-aligned, a space for an unlit position), and its ticket-number label.
    std::array<double, CellCount> fares{};
    std::array<QString, CellCount> digits;
    std::array<QString, CellCount> labels;
    bool cleared = false;
    bool lateNight = false;
    int backlight = 0; // 0 OFF, 1 ON1, 2 ON2
    // The board's colours, "#rrggbb": the fare cells' plates, their unlit and lit segments, and
    // the ticket-number labels' text in the backlight mode on; whether the labels are shown.
    QString cellColor;
    QString unlitColor;
    QString litColor;
    QString labelColor;
    bool labelsShown = true;
    // The entry display: route label, "-", section label.
    QString entry;
    // A route set or a sound played to its end is in progress.
    bool busy = false;
    // A message box or another modal window is open on the console.
    bool modal = false;
    // A timetable drive is on, at this speed (1 real time), waiting for this departure
    // ("07:04:00"; empty when none).
    bool driveOn = false;
    int driveSpeed = 0;
    QString nextDeparture;
    // Each button enabled on the console, by RemoteButtons index.
    std::array<bool, RemoteButtons::Count> enabled{};

    QJsonObject toJson() const;
    QByteArray toJsonBytes() const;
};

// How a press of the remote console is answered.
struct PressVerdict
{
    int status = 200;
    // A short word for programs ("unknown-button", "disabled", "busy", "modal", "bad-request")
    // and a sentence for people; both empty when the press goes ahead.
    QString error;
    QString message;
    std::optional<RemoteButtons::Button> button;

    QJsonObject toJson() const;
};

// Judges the body of a press, {"button": NAME}, against the console's state: 400 for a body
// that is not such an object or a name that is no button, 409 while the console is busy, has
// a message box open or another press is waiting to run, or when the button is disabled.
PressVerdict judgePress(const QByteArray& body, const RemoteState& state, bool pressWaiting);

// A request to start or stop a timetable drive: {"speed": N} (N 1 for real time, 2 to 600;
// 1 when left out) starts one, {"on": false} ends it.
struct DriveRequest
{
    int status = 200;
    QString error;
    QString message;
    bool on = true;
    int speed = 1;
};

// Judges the body of a drive request: 400 for a body that is not such an object or a speed out of
// range, 409 to start one while the console is busy or has a message box open.
DriveRequest judgeDrive(const QByteArray& body, const RemoteState& state);
