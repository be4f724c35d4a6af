#pragma once

#include "sound/TapeHost.h"

class AppModules;
class frmCtl;

// The console's speech group grpM_Tape as the announcements see it: its enabled state, caption
// and buttons, the chime options (through AppModules), the system name from the resource library,
// and the voice settings dialog owned by the console.
class SpeechGroup : public TapeHost
{
public:
    SpeechGroup(frmCtl& console, AppModules& modules);
    ~SpeechGroup() override;

    QString systemName() override;
    void setGroupEnabled(bool enabled) override;
    bool groupEnabled() override;
    void setGroupCaption(const QString& caption) override;
    void setGroupToolTip(const QString& text) override;
    void setButtonsEnabled(bool enabled) override;
    bool buttonsEnabled() override;
    bool alwaysPlayChime() override;
    bool waitForChime() override;
    QString soundFile(int index) override;
    void showVoiceSettings(const QString& title) override;

private:
    frmCtl& m_console;
    AppModules& m_modules;
};
