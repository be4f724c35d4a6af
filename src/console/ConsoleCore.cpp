#include "console/ConsoleCore.h"

#include "clock/Clock.h"
#include "console/ConsoleHost.h"
#include "console/FareDisplay.h"
#include "console/RouteSetRules.h"
#include "console/StepRules.h"
#include "text/BoardSize.h"
#include "text/ErrorTable.h"

namespace {

const QString SlotKeys = QStringLiteral("S1");
const QString SlotStep = QStringLiteral("S2");

} // namespace

void ConsoleCore::keypadKey(int index)
{
    // The key sounds on every key, also on a digit the full label then refuses.
    m_host.SndPlay(m_host.options().keySound, SlotKeys, 0, 0);
    m_entry.pressKey(index);
}

void ConsoleCore::routeListClick()
{
    m_host.SndPlay(m_host.options().keySound, SlotKeys, 0, 0);
}

void ConsoleCore::sectionListClick()
{
    m_host.SndPlay(m_host.options().routeSetSound, SlotKeys, 0, 0);
}

bool ConsoleCore::routeSet(const QString& routeText, const QString& sectionText)
{
    using namespace RouteSetRules;

    ConsoleOptions options = m_host.options();
    const QString fareFolder = folderPrefix(options.fareFolder);
    const QString tapeFolder = folderPrefix(options.tapeFolder);
    m_host.SndPlay(options.routeSetSound, SlotKeys, 0, 0);

    // The route state takes the new route only once its records have been read: until then a
    // refusal leaves the route that is on the board, and stepping goes on with it.
    const int16_t section = startSection(sectionText);
    const QString route = routeNumberText(routeText);
    bool fileOpen = false;
    bool storing = false;
    try {
        // The announcements come first, so they are loaded even when the fare data is missing.
        m_host.TapeLoad(tapeFolder, route);
        m_host.openFareFile(fareFilePath(fareFolder, route));
        fileOpen = true;
        const int16_t count = m_host.readFareCount();
        const CountCheck check = checkCount(count, section);
        if (check != CountCheck::Ok) {
            m_host.closeFareFile();
            keepEarlierAnnouncements();
            m_host.showMessage(countMessage(check));
            return false;
        }
        m_host.readFareRecords(count);
        fileOpen = false;
        m_state.RouteText = routeText;
        m_state.StartSection = section;
        m_state.DataCount = count;
        m_state.CurIndex = int16_t(section - 1);
        storing = true;
        m_host.storeFareRecords();
    } catch (const AppError& error) {
        if (fileOpen)
            m_host.closeFareFile();
        // More than 301 records: the table now holds part of the new route while the board still
        // shows the earlier one, and CurIndex has moved to the new start. Stepping stays off until
        // a route set reaches the board again, so no row outside the loaded route is shown.
        if (storing) {
            m_stopUnknown = true;
            m_state.routeSet = false;
            m_host.setStepButtonsEnabled(false);
        } else {
            keepEarlierAnnouncements();
        }
        m_host.showMessage(errorMessage(error));
        return false;
    }

    m_stopUnknown = false;
    m_host.SetChimei(SelectingText);
    for (int cell = 1; cell <= BoardSize::CellCount; ++cell)
        m_host.ResetDegit(cell, true);
    m_host.processPending();
    m_host.waitFor(LampTestMs);
    for (int cell = 1; cell <= BoardSize::CellCount; ++cell)
        m_host.setCellValue(cell, int16_t(0));
    m_state.routeSet = true;
    m_host.setStepButtonsEnabled(true);
    m_host.setDisplayClearEnabled(true);

    options = m_host.options();
    m_state.TicketDate = ticketDate(options.ticketDateMode, Clock::today(), options.fixedDate);
    DispData(m_state.CurIndex + 1);
    return true;
}

void ConsoleCore::keepEarlierAnnouncements()
{
    // The announcements were loaded before the fare file was read: with the earlier route still
    // in use, its announcements come back too, at the announcement last spoken, so the speech
    // group's steps go on with the stop on the board. With no route in use the new route's stay.
    if (m_state.routeSet)
        m_host.TapeRestore();
}

QString ConsoleCore::currentStopName() const
{
    if (m_stopUnknown)
        return {};
    return m_host.stop(m_state.CurIndex + 1).Chimei;
}

void ConsoleCore::DispData(int n)
{
    if (!m_state.routeSet || n < 1 || n > m_state.DataCount)
        return;
    DispData(n, m_host.options());
}

void ConsoleCore::DispData(int n, const ConsoleOptions& options)
{
    if (!m_state.routeSet || n < 1 || n > m_state.DataCount)
        return;
    const FareDisplay::StopView stop = m_host.stop(n);
    const QList<FareDisplay::CellWrite> writes =
        FareDisplay::writes(stop, n, m_state.StartSection, m_host.lateNight(), m_state.RouteText, options);
    for (const FareDisplay::CellWrite& write : writes)
        m_host.setCellValue(write.cell, write.value);
    m_host.previewStep(n);
    // A display started by the events run here (a step clicked meanwhile) is the later one: its
    // stop name stays on the strip.
    const unsigned display = ++m_displays;
    m_host.processPending();
    if (display != m_displays)
        return;
    m_host.SetChimei(stop.Chimei);
}

void ConsoleCore::step(int index)
{
    const std::optional<int16_t> next = StepRules::target(index, m_state.CurIndex, m_state.DataCount, m_state.routeSet);
    if (!next)
        return;
    m_state.CurIndex = *next;
    const ConsoleOptions options = m_host.options();
    const std::optional<QString> sound = StepRules::sound(options, m_host.stop(m_state.CurIndex + 1).fares);
    if (sound)
        m_host.SndPlay(*sound, SlotStep, options.stepSoundWait ? -1 : 0, 0);
    // While a sound is waited for, the options may change: they are read again then.
    if (sound && options.stepSoundWait)
        DispData(m_state.CurIndex + 1);
    else
        DispData(m_state.CurIndex + 1, options);
}

void ConsoleCore::showStop(int16_t curIndex)
{
    if (!m_state.routeSet || m_stopUnknown || m_cleared || curIndex < 0 || curIndex >= m_state.DataCount)
        return;
    m_state.CurIndex = curIndex;
    DispData(m_state.CurIndex + 1);
}

void ConsoleCore::displayClear(bool checked)
{
    m_cleared = checked;
    if (checked) {
        m_host.SetChimei(QString());
        for (int cell = 1; cell <= BoardSize::CellCount; ++cell)
            m_host.ResetDegit(cell, false);
        m_host.stopClock();
        m_host.setEntryFramesEnabled(false);
        m_host.setStepButtonsEnabled(false);
        m_host.setSpeechGroupEnabled(false);
        m_host.setScrollFrameEnabled(false);
        return;
    }
    m_host.setEntryFramesEnabled(true);
    m_host.setStepButtonsEnabled(m_state.routeSet);
    m_host.setScrollFrameEnabled(true);
    m_host.resumeClock();
    m_host.setSpeechGroupEnabled(m_host.speechAvailable());
    DispData(m_state.CurIndex + 1);
}
