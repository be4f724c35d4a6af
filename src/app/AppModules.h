#pragma once

#include "app/TicketPreviewStep.h"
#include "console/ConsoleOptions.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class Form1;
class OptionsBoard;
class frmCtl;
class frmOption;
class TicketPreviewBoard;

// The calls the panel and the console make into the other floors of the program: the options
// dialog, the settings file, the stop-name strip, sound and speech, and the end of the process.
// Each default body is the program's own behaviour. Tests derive from this class to record the
// calls and to keep the process alive.
class AppModules
{
public:
    AppModules();
    virtual ~AppModules();
    AppModules(const AppModules&) = delete;
    AppModules& operator=(const AppModules&) = delete;

    // The options dialog, created hidden at the first call and kept for the life of the program;
    // it acts on `panel` and its console. Built after setDefaultOptions, it takes the start-up
    // defaults first, as if it had been built then. A window of its own, never a child of the
    // panel or the console: both are disabled while it is shown, and a child window would be
    // disabled with them.
    frmOption& options(Form1& panel);
    // The panel and console as the options act on them.
    OptionsBoard& optionsBoard(Form1& panel);

    // Start-up defaults of the options dialog: check "整理券番号自動表示機能を使用" (Check1) and
    // give the label colour buttons Command5(0..2) white, 0x00C0FFC0 and 0x0080C0FF. The dialog
    // takes them when it is built: at once if it exists, otherwise at its first use, which
    // comes at the latest right after the windows are first shown (buildOptionsWhenShown).
    virtual void setDefaultOptions(Form1& panel);
    // Builds the options dialog once both windows have been painted for the first time: the
    // dialog the user does not see yet costs the start-up nothing, and is ready for its first use.
    void buildOptionsWhenShown(Form1& panel);

    // "設定...": shows the options dialog modally and returns when its "OK" has applied the
    // options and hidden it.
    virtual void showOptionsDialog(Form1& panel);

    // Reads the settings file at the end of the start-up; pushes stored values into the panel,
    // the console and the options, then applies them. Without a file the defaults stay.
    virtual void LoadIni(Form1& panel);
    // Writes the settings file during the quit; reports its own failures.
    virtual void SaveIni(Form1& panel);
    // Where the settings file is: beside the executable, or in the user's configuration folder
    // when the executable's folder cannot be written.
    virtual QString settingsFile() const;

    // The options the route set, stepping and the stop display read, as they stand now in the
    // options dialog.
    virtual ConsoleOptions consoleOptions(Form1& panel);

    // Sends a stop name to the panel's stop-name strip (ChimeiCtl).
    virtual void SetChimei(Form1& panel, const QString& name);
    // The strip's scroll speed and the pause before each pass, from the console's sliders.
    virtual void setStripScroll(Form1& panel, int16_t speed, int32_t scrollStartWait);

    // The ticket preview's options as they stand now in the options dialog.
    virtual TicketPreviewStep::Options ticketPreviewOptions(Form1& panel);

    // Closes the four sound slots.
    virtual void SndCloseAll();

    // Checks for speech and sets up the console's speech group: makes the group the announcements'
    // host and runs mdlM_Tape::TapeInit ("音合使用可" when an engine could be created).
    virtual void TapeInit(frmCtl& console);
    // Route set: loads the route's announcements from folder + route + "tp.csv"; handles its own
    // failures.
    virtual void TapeLoad(const QString& folder, const QString& route);
    // A refused route set that keeps the earlier route: its announcements as they were.
    virtual void TapeRestore();
    // Speech can be used on this system.
    virtual bool speechAvailable();
    // Releases the speech engine.
    virtual void TapeRelease();
    // The speech group's buttons: next and previous announcement, stop, voice settings.
    virtual void TapeNext();
    virtual void TapeBack();
    virtual void TapeStop();
    virtual void TapeAdjust();
    // The announcement last spoken, and the step flag of entry i (0 outside the list).
    virtual int32_t TapeIndex();
    virtual int16_t TapeStepFlag(int32_t i);
    // The options the announcement chimes use: the sound file txtSelectSound(index), Option2(2)
    // "常に右記のサウンドを鳴らす" and Option7(0) "同期再生", read from the options dialog (none of
    // them before the dialog is loaded at start-up).
    virtual QString soundFile(int index);
    virtual bool alwaysPlayChime();
    virtual bool waitForChime();
    // The console's fare stepping, "データ送り" (index 1) or "データ戻し" (0), as the speech group's
    // "送り" and "戻し" ask for it.
    virtual void Command2_Click(frmCtl& console, int index);

    // Ends the program with all its windows: leaves every running event loop, so main() returns.
    virtual void endProgram();

private:
    void applyDefaultOptions(frmOption& dialog);
    // The dialog when it is loaded, or waits to be (then built now); null before the start-up.
    frmOption* loadedOptions();

    // The panel whose dialog waits for its start-up defaults, until the dialog is built.
    QPointer<Form1> m_defaultsFor;
    std::unique_ptr<OptionsBoard> m_board;
    std::unique_ptr<frmOption> m_options;
    std::unique_ptr<TicketPreviewBoard> m_previewBoard;
};
