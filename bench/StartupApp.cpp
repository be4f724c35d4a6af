// The program's own start-up: main's steps with the real modules (settings, sound, speech), without
// the remote console, which is off unless asked for, to both windows shown; then a route set of
// the sample route 40 on the console, as a user makes it. With "--sounds", every sound option of
// the options dialog is given its sample sound before the route set (which plays the key and
// route-set sounds), and the program reports "sounds N" (the options given a file that exists)
// and "output 1" when there is a sound server or card to play them on ("output 0" when not); once
// those sounds have played, it speaks the route's first announcement and reports the peak again.
#include "StartupProbe.h"
#include "app/AppModules.h"
#include "app/AppStart.h"
#include "app/Form1.h"
#include "app/frmCtl.h"
#include "settings/OptionPageSound.h"
#include "settings/frmOption.h"
#include "sound/AudioOutput.h"
#include "sound/QtMediaCommand.h"
#include "sound/SpeechEngine.h"
#include "sound/mdlM_Tape.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    QtMediaCommand::selectBackend();
    QApplication app(argc, argv);
    AppStart::prepare(app);
    AppModules modules;
    Form1 panel(modules);
    panel.startUp();
    AppStart::afterShown({&panel, panel.console()}, [] { AudioOutput::reportIfMissing(); });
    StartupProbe::reportWhenShown({&panel, panel.console()}, "shown");

    const bool sounds = argc > 1 && std::strcmp(argv[1], "--sounds") == 0;
    if (sounds) {
        // The sample sounds as docs/sound.md lists them for the options (2 has no file).
        static const char* const SoundOf[] = {"reset",  "key",  nullptr, "chime1", "chime1", "chime2",
                                              "chime3", "step", "step",  "step",   "step"};
        OptionPageSound& page = modules.options(panel).pageSound();
        int chosen = 0;
        for (size_t k = 0; k < std::size(SoundOf); ++k) {
            if (!SoundOf[k] || !page.txtSelectSound[k])
                continue;
            const QString file = QDir(QStringLiteral(LUMI_SAMPLES_DIR "/sounds"))
                                     .filePath(QString::fromLatin1(SoundOf[k]) + QStringLiteral(".wav"));
            page.txtSelectSound[k]->setText(file);
            chosen += QFileInfo(page.txtSelectSound[k]->text()).isFile() ? 1 : 0;
        }
        std::printf("sounds %d\noutput %d\n", chosen, AudioOutput::available() ? 1 : 0);
        std::fflush(stdout);
    }
    // With the fare folder left empty the route is read from the current folder.
    QDir::setCurrent(QStringLiteral(LUMI_SAMPLES_DIR));
    frmCtl& console = *panel.console();
    for (int key : {10, 4, 0, 11, 1})
        console.CommandButton1_Click(key);
    console.Command1_Click(1);
    QCoreApplication::processEvents();
    StartupProbe::report(console.routeState().DataCount == 40 ? "route" : "route-failed");
    if (sounds) {
        // The sounds the route set started play to their end, and the peak is read again.
        QEventLoop settle;
        QTimer::singleShot(1500, &settle, &QEventLoop::quit);
        settle.exec();
        StartupProbe::report("settled");
        // Then the route's first announcement, as the speech group's 送り speaks it, to its end;
        // "speech 0" where no engine works.
        SpeechEngine* engine = mdlM_Tape::engine();
        std::printf("speech %d\n", engine ? 1 : 0);
        std::fflush(stdout);
        if (engine) {
            mdlM_Tape::TapeNext();
            QEventLoop spoken;
            QObject::connect(engine, &SpeechEngine::speakingChanged, &spoken, [&spoken](bool speaking) {
                if (!speaking)
                    spoken.quit();
            });
            // The first announcement (its chime, then some 7 s of speech) is long over by then.
            QTimer::singleShot(20000, &spoken, &QEventLoop::quit);
            if (engine->isSpeaking())
                spoken.exec();
            StartupProbe::report("spoken");
        }
    }
    // Straight out: the quit sequence would write the settings file.
    _exit(0);
}
