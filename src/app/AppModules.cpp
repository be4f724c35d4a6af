/*
 * Routes the panel's and console's requests to the options dialog, the settings file, the strip,
 * sound and speech, mostly as thin forwards that tests can override. The real work is in building
 * the options dialog late. setDefaultOptions only notes the panel while no dialog exists;
 * options() builds the dialog with its two boards and then applies the noted defaults. Callers
 * holding a panel go through options(), while the chime queries have none and go through
 * loadedOptions(), which may find no dialog at all.
 */
#include "app/AppModules.h"

#include "app/AppStart.h"
#include "app/ConsoleOptionsFromDialog.h"
#include "app/Form1.h"
#include "app/PanelOptionsBoard.h"
#include "app/PanelSettingsWindows.h"
#include "app/SpeechGroup.h"
#include "app/TicketPreviewConsole.h"
#include "app/frmCtl.h"
#include "controls/CheckBox.h"
#include "controls/ColorButton.h"
#include "controls/OptionButton.h"
#include "settings/OptionPagePanel.h"
#include "settings/OptionPageSound.h"
#include "settings/SettingsPath.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIo.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"
#include "widgets/ChimeiCtl_B.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

// Constructor and destructor are defined here, not in the header, because the unique_ptr members
// need the complete types that only this file includes.
AppModules::AppModules() = default;

AppModules::~AppModules() = default;

frmOption& AppModules::options(Form1& panel)
{
    // The panel counts only in the call that builds the dialog; later calls return the same dialog
    // whatever panel they pass.
    if (!m_options) {
        m_board = std::make_unique<PanelOptionsBoard>(panel);
        m_options = std::make_unique<frmOption>();
        m_options->setBoard(m_board.get());
        m_previewBoard = std::make_unique<TicketPreviewConsole>(panel);
        m_options->setPreviewBoard(m_previewBoard.get());
        if (m_defaultsFor) {
            // Cleared before the defaults go in, so they are applied once. m_options is already
            // set by now, so a nested call to options() would return this dialog instead of
            // building a second one.
            m_defaultsFor = nullptr;
            applyDefaultOptions(*m_options);
        }
    }
    return *m_options;
}

TicketPreviewStep::Options AppModules::ticketPreviewOptions(Form1& panel)
{
    const frmOption& dialog = options(panel);
    return {dialog.previewOn(), dialog.pluginFile(), dialog.ticketDateChoice(), dialog.fixedTicketDate()};
}

OptionsBoard& AppModules::optionsBoard(Form1& panel)
{
    // Called for its side effect: m_board is null until the dialog has been built.
    options(panel);
    return *m_board;
}

void AppModules::setDefaultOptions(Form1& panel)
{
    if (m_options)
        applyDefaultOptions(*m_options);
    else
        m_defaultsFor = &panel;
}

void AppModules::buildOptionsWhenShown(Form1& panel)
{
    // The panel lives no longer than these modules: while it is there, so are they.
    QPointer<Form1> guard(&panel);
    AppStart::afterShown({&panel, panel.console()}, [this, guard] {
        // If something needed the dialog before the first paint, options() has already cleared
        // m_defaultsFor and nothing is left to do here.
        if (guard && m_defaultsFor)
            options(*guard);
    });
}

void AppModules::applyDefaultOptions(frmOption& dialog)
{
    dialog.pagePanel().Check1->setChecked(true);
    dialog.pagePanel().Command5[0]->setColor(0x00FFFFFF);
    dialog.pagePanel().Command5[1]->setColor(0x00C0FFC0);
    dialog.pagePanel().Command5[2]->setColor(0x0080C0FF);
}

void AppModules::showOptionsDialog(Form1& panel)
{
    frmOption& dialog = options(panel);
    // Kept out of the task bar as a window that belongs to the console's.
    if (frmCtl* console = panel.console(); console && console->windowHandle()) {
        // A dialog that was never shown has no native window and windowHandle() returns null;
        // winId() forces its creation so that the transient parent can be set before the first
        // show.
        dialog.winId();
        if (dialog.windowHandle())
            dialog.windowHandle()->setTransientParent(console->windowHandle());
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    // Runs a nested event loop, so timers and queued work go on while the caller waits here.
    dialog.exec();
}

void AppModules::LoadIni(Form1& panel)
{
    PanelSettingsWindows windows(panel, *this);
    mdlIniIo::LoadIni(windows, settingsFile());
}

void AppModules::SaveIni(Form1& panel)
{
    PanelSettingsWindows windows(panel, *this);
    mdlIniIo::SaveIni(windows, settingsFile());
}

QString AppModules::settingsFile() const
{
    return SettingsPath::current();
}

void AppModules::SetChimei(Form1& panel, const QString& name)
{
    panel.ChimeiCtl->SetChimei(name);
}

void AppModules::setStripScroll(Form1& panel, int16_t speed, int32_t scrollStartWait)
{
    panel.ChimeiCtl->setSpeed(speed);
    panel.ChimeiCtl->setScrollStartWait(scrollStartWait);
}

void AppModules::SndCloseAll()
{
    mdlSndAPI::SndCloseAll();
}

void AppModules::TapeInit(frmCtl& console)
{
    // The host is set first, so the speech group is already in place while TapeInit runs.
    mdlM_Tape::setHost(&console.speechGroup());
    mdlM_Tape::TapeInit();
}

ConsoleOptions AppModules::consoleOptions(Form1& panel)
{
    return consoleOptionsFrom(options(panel));
}

void AppModules::TapeLoad(const QString& folder, const QString& route)
{
    mdlM_Tape::TapeLoad(folder, route);
}

void AppModules::TapeRestore()
{
    mdlM_Tape::TapeRestore();
}

bool AppModules::speechAvailable()
{
    return mdlM_Tape::TapeAvailable();
}

frmOption* AppModules::loadedOptions()
{
    // A dialog still waiting for its start-up defaults counts as loaded: it is built now.
    if (!m_options && m_defaultsFor)
        options(*m_defaultsFor.data());
    // Still null when setDefaultOptions has not run, or when the noted panel is gone, since the
    // QPointer then reads null. soundFile then gives an empty string and both chime queries give
    // false.
    return m_options.get();
}

QString AppModules::soundFile(int index)
{
    frmOption* dialog = loadedOptions();
    return dialog ? dialog->soundFile(index) : QString();
}

bool AppModules::alwaysPlayChime()
{
    frmOption* dialog = loadedOptions();
    return dialog && dialog->pageSound().Option2[2]->isChecked();
}

bool AppModules::waitForChime()
{
    frmOption* dialog = loadedOptions();
    return dialog && dialog->announceSoundWaits();
}

void AppModules::Command2_Click(frmCtl& console, int index)
{
    console.Command2_Click(index);
}

void AppModules::TapeRelease()
{
    mdlM_Tape::TapeRelease();
}

void AppModules::TapeNext()
{
    mdlM_Tape::TapeNext();
}

void AppModules::TapeBack()
{
    mdlM_Tape::TapeBack();
}

void AppModules::TapeStop()
{
    mdlM_Tape::TapeStop();
}

void AppModules::TapeAdjust()
{
    mdlM_Tape::TapeAdjust();
}

int32_t AppModules::TapeIndex()
{
    return mdlM_Tape::TapeIndex();
}

int16_t AppModules::TapeStepFlag(int32_t i)
{
    return mdlM_Tape::TapeStepFlag(i);
}

void AppModules::endProgram()
{
    // exit() only tells the event loops to leave and then returns, so the caller's remaining code
    // still runs. Closing windows does not end the program, because AppStart::prepare turns off
    // quitting with the last window.
    QCoreApplication::exit(0);
}
