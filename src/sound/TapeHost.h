#pragma once

#include <QString>

// What the announcements need from the floors above: the console's speech group, the options
// that choose and time the chimes, the system name and the console's voice settings dialog.
// The console implements it and installs it with mdlM_Tape::setHost.
class TapeHost
{
public:
    virtual ~TapeHost() = default;

    // The name of the running system, as the resource library reports it.
    virtual QString systemName() = 0;

    // The speech group grpM_Tape: enabled state and caption. The state read is the group's own,
    // as last set, whatever the window around it.
    virtual void setGroupEnabled(bool enabled) = 0;
    virtual bool groupEnabled() = 0;
    virtual void setGroupCaption(const QString& caption) = 0;
    // The group's tool tip: why the route's announcement file was refused (which file, which
    // line), empty once a file has been read.
    virtual void setGroupToolTip(const QString& text) = 0;
    // The group's four buttons (送り, 戻し, ■, 調整), which are enabled and disabled together.
    virtual void setButtonsEnabled(bool enabled) = 0;
    virtual bool buttonsEnabled() = 0;

    // Option2(2) "常に右記のサウンドを鳴らす": every next announcement plays txtSelectSound(3).
    virtual bool alwaysPlayChime() = 0;
    // Option7(0): a chime plays to its end before the announcement starts.
    virtual bool waitForChime() = 0;
    // The sound file option txtSelectSound(index).
    virtual QString soundFile(int index) = 0;

    // Opens the voice settings of the speech engine, owned by the console, with this title.
    virtual void showVoiceSettings(const QString& title) = 0;
};
