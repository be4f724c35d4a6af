#include "sound/MediaModule.h"

#include "sound/MediaModuleInterface.h"
#include "text/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

#include <cstdio>

namespace {

struct State
{
    bool tried = false;
    MediaModuleInterface* module = nullptr;
    QString error;
};

State& state()
{
    static State instance;
    return instance;
}

// Loads and checks the module; the reason in `error` when it cannot be used.
MediaModuleInterface* load(const QString& path, QString& error)
{
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("%1 is not there").arg(path);
        return nullptr;
    }
    // Never unloaded: the players it made live as long as the program.
    auto* loader = new QPluginLoader(path, QCoreApplication::instance());
    // Qt's own check first (a Qt plugin of a compatible Qt build), then this program's interface.
    const QJsonObject meta = loader->metaData();
    if (meta.isEmpty() || meta.value(QLatin1String("IID")).toString() != QLatin1String(LUMI_MEDIA_MODULE_IID)) {
        error = QStringLiteral("%1 is not this program's media module in its version").arg(path);
        delete loader;
        return nullptr;
    }
    QObject* instance = loader->instance();
    auto* module = qobject_cast<MediaModuleInterface*>(instance);
    if (!module) {
        error = QStringLiteral("%1 could not be loaded: %2").arg(path, loader->errorString());
        loader->unload();
        delete loader;
        return nullptr;
    }
    return module;
}

} // namespace

namespace MediaModule {

QString file()
{
    return QDir::cleanPath(AppInfo::exeFolder() + QStringLiteral("/../lib/lb-120/lumi_media.so"));
}

MediaModuleInterface* get()
{
    State& s = state();
    if (s.tried)
        return s.module;
    s.tried = true;
    s.module = load(file(), s.error);
    if (!s.module) {
        const QString line = AppInfo::exeBaseName() +
                             QStringLiteral(": MIDI sounds, sounds of more than 16 MiB and sounds where no sound "
                                            "server answers are not played: the media module ") +
                             s.error + u'\n';
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    return s.module;
}

bool isLoaded()
{
    return state().module != nullptr;
}

QString error()
{
    return state().error;
}

} // namespace MediaModule
