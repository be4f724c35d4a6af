#pragma once
// The program's modules without the sound tape, the settings file or the end of the program:
// the benchmarks on the real windows measure the windows, nothing from the disk or a device.
#include "app/AppModules.h"

class QuietModules : public AppModules
{
public:
    void TapeInit(frmCtl&) override {}
    void TapeLoad(const QString&, const QString&) override {}
    void LoadIni(Form1&) override {}
    void SaveIni(Form1&) override {}
    void endProgram() override {}
};
