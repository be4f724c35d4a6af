/*
 * Tells whether Qt lists an audio output, and hands out a new slot or file player per call, owned
 * by the caller.
 */
#include "QtMediaModule.h"

#include "QtFilePlayer.h"
#include "QtSlotPlayer.h"

#include <QAudioDevice>
#include <QMediaDevices>

bool QtMediaModule::hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

std::unique_ptr<MediaSlotPlayback> QtMediaModule::createSlotPlayer()
{
    return std::make_unique<QtSlotPlayer>();
}

std::unique_ptr<MediaFilePlayback> QtMediaModule::createFilePlayer()
{
    return std::make_unique<QtFilePlayer>();
}
