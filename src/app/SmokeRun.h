#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>

class Form1;

// `LB-120 --smoke`, what `./run --smoke` and CI start: the program comes up exactly as a user
// starts it; once both windows have been painted, the console's own keys set route 12 at section
// 1 (系統 1 2, 区間 1, リセット), as on a first run. When the board then shows the route's first
// stop, a line on standard output says so and the program ends with status 0, without the quit
// sequence, so the settings file is left as it was. A window that is not shown, a route set that
// does not reach the board, a message box, or no end within a minute ends it with status 1 and a
// line on standard error that says which.
class SmokeRun : public QObject
{
public:
    // Made before the windows: the minute starts and first paints are seen from now on.
    SmokeRun();
    // Once the panel's start-up has shown both windows.
    void start(Form1& panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<QObject*> m_painted;
    QTimer m_watchdog;
};
