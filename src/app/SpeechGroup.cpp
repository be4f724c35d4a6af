/*
 * Answers the announcements from the console's speech group, the application modules and the
 * resource library. The enabled states live in the widgets alone: setters change them and the
 * queries read them back.
 */
#include "app/SpeechGroup.h"

#include "ui_frmCtl.h"

#include "app/AppModules.h"
#include "app/SpeechSettingsDialog.h"
#include "app/frmCtl.h"
#include "preview/ResourceLibrary.h"
#include "sound/mdlM_Tape.h"

SpeechGroup::SpeechGroup(frmCtl& console, AppModules& modules) : m_console(console), m_modules(modules) {}

// Withdraws only its own registration; another host set in the meantime stays.
SpeechGroup::~SpeechGroup()
{
    // The announcements must not call a console that is gone.
    if (mdlM_Tape::host() == this)
        mdlM_Tape::setHost(nullptr);
}

QString SpeechGroup::systemName()
{
    return ResourceLibrary::instance().GetOsInfo();
}

void SpeechGroup::setGroupEnabled(bool enabled)
{
    m_console.ui().grpM_Tape->setEnabled(enabled);
}

bool SpeechGroup::groupEnabled()
{
    // Its own state: a console disabled for a moment (a dialog over it) does not count.
    return !m_console.ui().grpM_Tape->testAttribute(Qt::WA_ForceDisabled);
}

void SpeechGroup::setGroupCaption(const QString& caption)
{
    m_console.ui().grpM_Tape->setTitle(caption);
}

void SpeechGroup::setGroupToolTip(const QString& text)
{
    m_console.ui().grpM_Tape->setToolTip(text);
}

void SpeechGroup::setButtonsEnabled(bool enabled)
{
    Ui::frmCtl& u = m_console.ui();
    // Each button is disabled in its own right, so enabling the group again does not bring it
    // back.
    for (QPushButton* button : {u.cmdTapeNext, u.cmdTapeBack, u.cmdTapeStop, u.cmdTapeSet})
        button->setEnabled(enabled);
}

bool SpeechGroup::buttonsEnabled()
{
    // One button answers for all four, as setButtonsEnabled treats them alike. The attribute marks
    // an explicit disable, so a disabled group around the button does not count.
    return !m_console.ui().cmdTapeNext->testAttribute(Qt::WA_ForceDisabled);
}

bool SpeechGroup::alwaysPlayChime()
{
    return m_modules.alwaysPlayChime();
}

bool SpeechGroup::waitForChime()
{
    return m_modules.waitForChime();
}

QString SpeechGroup::soundFile(int index)
{
    return m_modules.soundFile(index);
}

void SpeechGroup::showVoiceSettings(const QString& title)
{
    SpeechSettingsDialog::open(&m_console, title);
}
