/*
 * Carries out the console job's requests on the real controls, fare cells, clock, sound and fare
 * table. A route's fares arrive in steps: openFareFile, readFareCount, readFareRecords, then
 * storeFareRecords. The records wait in m_records until the last step, so a read that fails leaves
 * the fare table as it was. Options are fetched from the dialog at each request, not cached.
 */
#include "app/ConsoleBoard.h"

#include "text/BoardSize.h"
#include "ui_frmCtl.h"

#include "app/AppModules.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "clock/UserWait.h"
#include "data/DataIo.h"
#include "data/FareFile.h"
#include "gui/MsgBox.h"
#include "sound/mdlSndAPI.h"
#include "widgets/M_Degit.h"

#include <QFileInfo>
#include <QTimer>

// Only references are kept, so the console, panel and modules must outlive this object.
ConsoleBoard::ConsoleBoard(frmCtl& console, Form1& panel, AppModules& modules)
    : m_console(console), m_panel(panel), m_modules(modules)
{
}

ConsoleOptions ConsoleBoard::options() const
{
    return m_modules.consoleOptions(m_panel);
}

bool ConsoleBoard::lateNight() const
{
    return m_console.ui().Check2->isChecked();
}

void ConsoleBoard::SndPlay(const QString& path, const QString& slot, int16_t wait, int16_t pause)
{
    mdlSndAPI::SndPlay(path, slot, wait, pause);
}

void ConsoleBoard::TapeLoad(const QString& folder, const QString& route)
{
    m_modules.TapeLoad(folder, route);
}

void ConsoleBoard::TapeRestore()
{
    m_modules.TapeRestore();
}

bool ConsoleBoard::speechAvailable() const
{
    return m_modules.speechAvailable();
}

void ConsoleBoard::openFareFile(const QString& path)
{
    // QFile does not allow a new name while it is open, so a file left open by an earlier attempt
    // is closed first.
    m_file.close();
    m_file.setFileName(path);
    m_fileLabel = QFileInfo(path).fileName();
    DataIo::OpenFareFile(m_file);
}

int16_t ConsoleBoard::readFareCount()
{
    return FareFile::readCount(m_file, m_fileLabel);
}

void ConsoleBoard::readFareRecords(int count)
{
    m_records = DataIo::ReadRecords(m_file, count, m_fileLabel);
}

void ConsoleBoard::storeFareRecords()
{
    // The waiting list is emptied before the table is filled, so the same records cannot be stored
    // twice, even if storing fails midway.
    const QList<FareRec> records = std::move(m_records);
    m_records.clear();
    DataIo::StoreRecords(records);
}

void ConsoleBoard::closeFareFile()
{
    m_file.close();
}

FareDisplay::StopView ConsoleBoard::stop(int row) const
{
    const FareRec& rec = DataIo::FareData(row);
    // The span refers to the record's own fares without copying them, so the view should be used
    // before the fare table changes.
    return {rec.Chimei, rec.SeiriNum, std::span<const int16_t, BoardSize::FareCount>(rec.Fares)};
}

void ConsoleBoard::SetChimei(const QString& name)
{
    m_modules.SetChimei(m_panel, name);
}

void ConsoleBoard::ResetDegit(int cell, bool lit)
{
    // Board cells count from 1; Degit[0] is the panel's extra hidden cell.
    m_panel.Degit[size_t(cell)]->ResetDegit(lit);
}

void ConsoleBoard::setCellValue(int cell, const FareDisplay::CellValue& value)
{
    // Whichever type the variant holds is converted to the matching DigitValue.
    m_panel.Degit[size_t(cell)]->setValue(std::visit([](const auto& v) { return DigitValue(v); }, value));
}

void ConsoleBoard::stopClock()
{
    // The timer stops first, so that no later tick writes the time back into the emptied cells.
    m_panel.Timer1->stop();
    m_panel.TimeDegit[0]->setValue(QString());
    m_panel.TimeDegit[1]->setValue(QString());
}

void ConsoleBoard::resumeClock()
{
    // isHidden() asks whether the hour cell itself was hidden, as it is outside the strip view.
    // isVisible() would also be false whenever the panel is not on the screen.
    if (!m_panel.TimeDegit[0]->isHidden())
        m_panel.updateClock();
}

void ConsoleBoard::previewStep(int row)
{
    // The name and number come from the fare table, the route text and ticket date from the
    // console's current state.
    const FareDisplay::StopView shown = stop(row);
    const RouteState& state = m_console.routeState();
    m_console.previewStep({shown.Chimei, shown.SeiriNum, int16_t(row), state.RouteText, state.TicketDate});
}

void ConsoleBoard::setStepButtonsEnabled(bool enabled)
{
    m_console.Command2[0]->setEnabled(enabled);
    m_console.Command2[1]->setEnabled(enabled);
}

void ConsoleBoard::setDisplayClearEnabled(bool enabled)
{
    m_console.ui().Check1->setEnabled(enabled);
}

void ConsoleBoard::setEntryFramesEnabled(bool enabled)
{
    m_console.Frame1[0]->setEnabled(enabled);
    m_console.Frame1[1]->setEnabled(enabled);
}

void ConsoleBoard::setSpeechGroupEnabled(bool enabled)
{
    m_console.ui().grpM_Tape->setEnabled(enabled);
}

void ConsoleBoard::setScrollFrameEnabled(bool enabled)
{
    m_console.ui().Frame6->setEnabled(enabled);
}

void ConsoleBoard::showMessage(const QString& text)
{
    MsgBox::show(text, MsgBox::OkOnly);
}

void ConsoleBoard::processPending()
{
    UserWait::processPending();
}

void ConsoleBoard::waitFor(int ms)
{
    UserWait::waitFor(ms);
}
