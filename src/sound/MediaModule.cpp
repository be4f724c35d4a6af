#include "sound/MediaModule.h"

#include "sound/MediaModuleInterface.h"
#include "text/AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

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

// Whether no one but the user and the system can have put the file there or changed it: the file
// and its folder belong to the user or to root, and no one else may write them. A copy of the
// executable in a shared folder (/tmp/x/LB-120) would otherwise run whatever another user put in
// /tmp/lib/lb-120.
bool onlyOursToChange(const QString& path)
{
    for (const QString& name : {path, QFileInfo(path).absolutePath()}) {
        struct stat info = {};
        if (::stat(QFile::encodeName(name).constData(), &info) != 0)
            return false;
        if ((info.st_uid != 0 && info.st_uid != ::geteuid()) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return false;
    }
    return true;
}

// Loads and checks the module; the reason in `error` when it cannot be used.
MediaModuleInterface* load(const QString& path, QString& error)
{
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("%1 is not there").arg(path);
        return nullptr;
    }
    if (!onlyOursToChange(path)) {
        error = QStringLiteral("%1 is refused: it or its folder may be changed by other users").arg(path);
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
