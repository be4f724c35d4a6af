#include "sound/AudioOutput.h"

#include "sound/MediaModule.h"
#include "sound/MediaModuleInterface.h"
#include "sound/SoundServer.h"
#include "text/AppInfo.h"

#include <cstdio>

namespace {

std::function<bool()>& probe()
{
    static std::function<bool()> instance;
    return instance;
}

bool g_reported = false;

} // namespace

namespace AudioOutput {

bool available()
{
    if (probe())
        return probe()();
    // A sound server that answers is an output (it keeps a sink even with no sound card), and it
    // is where the sounds go: asking it costs a connection, not Qt Multimedia and its backend.
    if (SoundServer().ensureConnected())
        return true;
    // Without one, Qt Multimedia's own devices decide (a sound card it plays to directly).
    MediaModuleInterface* module = MediaModule::get();
    return module && module->hasAudioOutput();
}

bool reportIfMissing()
{
    if (g_reported || available())
        return false;
    return reportUnheard(missingText() +
                         QStringLiteral(" (no audio output device): sounds and announcements are not heard"));
}

bool reportUnheard(const QString& why)
{
    if (g_reported)
        return false;
    g_reported = true;
    const QString line = AppInfo::exeBaseName() + QStringLiteral(": ") + why + u'\n';
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    return true;
}

void soundsHeard()
{
    g_reported = false;
}

void setProbe(std::function<bool()> instance)
{
    probe() = std::move(instance);
}

} // namespace AudioOutput
