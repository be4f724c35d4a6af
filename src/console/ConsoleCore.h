#pragma once

#include "console/RouteEntry.h"
#include "console/RouteState.h"

#include <QString>

#include <cstdint>

class ConsoleHost;
struct ConsoleOptions;

// The console's main job over a host: route entry, the route set, stepping stop by stop, the
// stop display and the display clear. The console's handlers call these; the host carries them
// out on the windows.
class ConsoleCore
{
public:
    static constexpr int LampTestMs = 3000;
    static inline const QString SelectingText = QStringLiteral("系統選別中");

    explicit ConsoleCore(ConsoleHost& host) : m_host(host) {}

    // Keypad key 0 to 9, 10 "系統", 11 "区間": the key sound, then the entry rule.
    void keypadKey(int index);
    // A digit chosen in a route list (List2) or a section list (List3): its sound.
    void routeListClick();
    void sectionListClick();

    // "リセット" with the route and section texts of the chosen entry. Loads the announcements
    // and the fare data file, runs the lamp test and shows the starting stop. A route set refused
    // before the file's records were read (no file or folder, a file that cannot be opened, a
    // count that is 0 or not above the section, a file that ends early) reports it and keeps the
    // route that was set: its state, the board, stepping and its announcements. One refused
    // after the records were read (more than 301) leaves the table holding part of the new route
    // and its announcements loaded: the board stays as it was, with stepping off until the next
    // good route set.
    // True when the new route reached the board.
    bool routeSet(const QString& routeText, const QString& sectionText);

    // Shows row n of the fare table. Rows outside those loaded by the last good route set are
    // never shown.
    void DispData(int n);
    // The same with the options already read (a step reads them once).
    void DispData(int n, const ConsoleOptions& options);

    // "データ戻し" (0) and "データ送り" (1).
    void step(int index);

    // Puts the board at stop `curIndex` (from 0) of the route set, without a stepping sound, as a
    // timetable drive does when it joins a trip; nothing outside the route or while the display is
    // cleared.
    void showStop(int16_t curIndex);

    // "表示消去" checked (clear) or unchecked (release).
    void displayClear(bool checked);

    // The name of the current stop, row CurIndex + 1 of the fare table; empty with no route, and
    // after a load that failed, when CurIndex and the table no longer match the board.
    QString currentStopName() const;

    const RouteState& state() const { return m_state; }
    const RouteEntry& entry() const { return m_entry; }

private:
    // A route set refused before the new file's records were read.
    void keepEarlierAnnouncements();

    ConsoleHost& m_host;
    RouteState m_state;
    RouteEntry m_entry;
    bool m_cleared = false;
    // Displays started so far.
    unsigned m_displays = 0;
    // Records were stored and refused since the last good route set: CurIndex and the table no
    // longer describe the stop on the board.
    bool m_stopUnknown = false;
};
