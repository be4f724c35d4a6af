#include "sound/AudioOutput.h"

#include "text/AppInfo.h"

#include <QAudioDevice>
#include <QMediaDevices>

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
    return !QMediaDevices::audioOutputs().isEmpty();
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
