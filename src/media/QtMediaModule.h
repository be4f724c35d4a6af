#pragma once

#include "sound/MediaModuleInterface.h"

#include <QObject>

// The module's entry: the program finds it by its interface and metadata (QPluginLoader).
class QtMediaModule : public QObject, public MediaModuleInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LUMI_MEDIA_MODULE_IID FILE "QtMediaModule.json")
    Q_INTERFACES(MediaModuleInterface)

public:
    bool hasAudioOutput() override;
    std::unique_ptr<MediaSlotPlayback> createSlotPlayer() override;
    std::unique_ptr<MediaFilePlayback> createFilePlayer() override;
};
