#pragma once

#include "app/AppModules.h"

// The program's own modules with what would reach outside the test left out: the end of the
// process, so the test lives on, and the settings file, which would be read from and written
// beside the test program. With NoSpeech the console's speech group is not set up either: it
// would read the user's voice settings and might start the system's speech service.
// For tests that link lumi_app.
class QuietModules : public AppModules
{
public:
    enum Speech { WithSpeech, NoSpeech };
    explicit QuietModules(Speech speech = WithSpeech) : m_speech(speech) {}

    void endProgram() override {}
    void LoadIni(Form1&) override {}
    void SaveIni(Form1&) override {}
    void TapeInit(frmCtl& console) override
    {
        if (m_speech == WithSpeech)
            AppModules::TapeInit(console);
    }

private:
    Speech m_speech;
};
