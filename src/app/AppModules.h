#pragma once

#include "app/TicketPreviewStep.h"

#include <QString>

#include <cstdint>

class Form1;
class frmCtl;

// The calls the panel and the console make into the other floors of the program: the options
// dialog, the settings file, the stop-name strip, sound and speech, and the end of the process.
// Each default body is what the program does today; a module that arrives later fills in its
// part here. Tests derive from this class to record the calls and to keep the process alive.
class AppModules
{
public:
    virtual ~AppModules() = default;

    // Start-up defaults of the options dialog: check "整理券番号自動表示機能を使用" (Check1), which
    // first loads the dialog hidden, and give the label colour buttons Command5(0..2) white,
    // 0x00C0FFC0 and 0x0080C0FF. Nothing yet: the options dialog does not exist.
    virtual void setDefaultOptions() {}

    // "設定...": shows the options dialog modally and returns when it is hidden again. Until the
    // options dialog exists this is an empty "オプション" window with an "OK" button.
    virtual void showOptionsDialog();

    // Reads the settings file at the end of the start-up; pushes stored values into the panel,
    // the console and the options, then applies them. Nothing yet.
    virtual void LoadIni(Form1& panel);
    // Writes the settings file during the quit; reports its own failures. Nothing yet.
    virtual void SaveIni(Form1& panel);

    // Sends a stop name to the panel's stop-name strip (ChimeiCtl). Nothing yet.
    virtual void SetChimei(Form1& panel, const QString& name);
    // The strip's scroll speed and the pause before each pass, from the console's sliders. Nothing yet.
    virtual void setStripScroll(Form1& panel, int16_t speed, int32_t scrollStartWait);

    // The ticket preview's options as they stand now in the options dialog (off until the
    // options dialog exists).
    virtual TicketPreviewStep::Options ticketPreviewOptions(Form1& panel)
    {
        Q_UNUSED(panel)
        return {};
    }

    // Closes the four sound slots.
    virtual void SndCloseAll();

    // Checks for speech and sets up the console's speech group. Nothing yet: the group stays
    // disabled with the caption "音合使用不可".
    virtual void TapeInit(frmCtl& console);
    // Releases the speech engine. Nothing yet.
    virtual void TapeRelease() {}

    // Ends the program with all its windows: leaves every running event loop, so main() returns.
    virtual void endProgram();
};
