#pragma once

#include "console/ConsoleHost.h"
#include "data/FareRec.h"

#include <QFile>
#include <QList>

class AppModules;
class Form1;
class frmCtl;

// The console's main job acting on the real windows: the console's controls, the panel's fare
// cells, clock and strip, the fare table and the modules reached through AppModules.
class ConsoleBoard : public ConsoleHost
{
public:
    ConsoleBoard(frmCtl& console, Form1& panel, AppModules& modules);

    ConsoleOptions options() const override;
    bool lateNight() const override;

    void SndPlay(const QString& path, const QString& slot, int16_t wait, int16_t pause) override;
    void TapeLoad(const QString& folder, const QString& route) override;
    void TapeRestore() override;
    bool speechAvailable() const override;

    void openFareFile(const QString& path) override;
    int16_t readFareCount() override;
    void readFareRecords(int count) override;
    void storeFareRecords() override;
    void closeFareFile() override;
    FareDisplay::StopView stop(int row) const override;

    void SetChimei(const QString& name) override;
    void ResetDegit(int cell, bool lit) override;
    void setCellValue(int cell, const FareDisplay::CellValue& value) override;
    void stopClock() override;
    void resumeClock() override;
    void previewStep(int row) override;

    void setStepButtonsEnabled(bool enabled) override;
    void setDisplayClearEnabled(bool enabled) override;
    void setEntryFramesEnabled(bool enabled) override;
    void setSpeechGroupEnabled(bool enabled) override;
    void setScrollFrameEnabled(bool enabled) override;

    void showMessage(const QString& text) override;

    void processPending() override;
    void waitFor(int ms) override;

private:
    frmCtl& m_console;
    Form1& m_panel;
    AppModules& m_modules;
    QFile m_file;
    QString m_fileLabel; // the open file's name, for messages (an open QFile no longer has it)
    // The records of the route being set, read and not yet in the fare table.
    QList<FareRec> m_records;
};
