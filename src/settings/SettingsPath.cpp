#include "settings/SettingsPath.h"

#include "text/AppInfo.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace SettingsPath {

QString beside(const QString& folder, const QString& baseName)
{
    const QChar separator = QLatin1Char('/');
    QString path = folder;
    if (!path.endsWith(separator))
        path += separator;
    return path + baseName + QStringLiteral(".in4");
}

QString fallbackFolder(const QString& configRoot)
{
    return AppInfo::userFolderIn(configRoot);
}

QString choose(const QString& exeFolder, bool exeFolderWritable, const QString& baseName, const QString& configRoot)
{
    if (exeFolderWritable || configRoot.isEmpty())
        return beside(exeFolder, baseName);
    return beside(fallbackFolder(configRoot), baseName);
}

QString current()
{
    const QString folder = AppInfo::exeFolder();
    const QFileInfo info(folder);
    const bool writable = info.isDir() && info.isWritable();
    return choose(folder, writable, AppInfo::exeBaseName(),
                  QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace SettingsPath
