/*
 * Decides whether sound can be heard, from Qt's device list or a substitute check, and reports a
 * lack of it once per process.
 */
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
    // The flag is set only when the line is written, so a call that finds a device leaves a later
    // call free to report.
    if (g_reported || available())
        return false;
    g_reported = true;
    const QString line = AppInfo::exeBaseName() + QStringLiteral(": ") + missingText() +
                         QStringLiteral(" (no audio output device): sounds and announcements are not heard.\n");
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    return true;
}

void setProbe(std::function<bool()> instance)
{
    probe() = std::move(instance);
}

} // namespace AudioOutput
