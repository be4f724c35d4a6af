#pragma once

#include "remote/RemoteAddress.h"
#include "remote/RemoteServer.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class Form1;
class QAbstractButton;
class QTextStream;
class RemoteControl;
class RemoteWindow;

// The console and the board as the remote console reads and presses them: each button name is
// the console's own button, pressed by a click, and the state is read from the console's
// controls and the panel's cells.
class ConsoleRemote : public RemoteConsole
{
public:
    explicit ConsoleRemote(Form1& panel);
    ~ConsoleRemote() override;

    RemoteState state() const override;
    void press(RemoteButtons::Button button) override;
    QString driveProblem(int speed) const override;
    void startDrive(int speed) override;
    void stopDrive() override;
    // Hears the console's own signals: every click, toggle, list choice and scroll of the
    // console, a button enabled or disabled, a fare cell given a new value, a wait or a message
    // box begun or ended, a modal window opened or closed over the console or the panel.
    void watch(std::function<void()> changed) override;
    QAbstractButton* button(RemoteButtons::Button button) const;

private:
    void notify() const
    {
        if (m_changed)
            m_changed();
    }

    Form1& m_panel;
    std::function<void()> m_changed;
    // Holds the connections and the event filter while anything watches.
    std::unique_ptr<QObject> m_ears;
};

// The remote console wired into the running program: the command line's "--remote" and
// "--remote-token", the start-up line with the operator page's address, and the window
// "リモート操作" reached from the console's right-click menu.
class RemoteLink
{
public:
    explicit RemoteLink(Form1& panel);
    ~RemoteLink();

    // Sets up from the program's command line (already checked); starts the server when
    // "--remote" asks for it and writes the operator page's address to `out`. False with `error`
    // set when the token file cannot be used or the address cannot be listened on; the program
    // then goes on with the remote console off.
    bool setUp(const RemoteCommandLine& line, QTextStream& out, QString* error);
    // Where the window's choice keeps the token without "--remote-token": the user's folder
    // unless set (before setUp).
    void setKeptTokenFile(const QString& path) { m_keptTokenFile = path; }

    RemoteControl& control() const { return *m_control; }
    ConsoleRemote& console() { return m_console; }
    // "リモート操作": made at its first opening.
    RemoteWindow& window();
    void showWindow();

private:
    Form1& m_panel;
    ConsoleRemote m_console;
    std::unique_ptr<RemoteControl> m_control;
    QPointer<RemoteWindow> m_window;
    QString m_keptTokenFile;
};
