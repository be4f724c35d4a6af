/*
 * Works out where the settings file lies: beside the program if that folder may be written,
 * otherwise in a folder under the user's configuration root. The current function gathers the
 * facts from the system and choose decides from its arguments alone.
 */
#include "settings/SettingsPath.h"

#include "text/AppInfo.h"
#include "userdir/UserFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SettingsPath {

QString beside(const QString& folder, const QString& baseName)
{
    const QChar separator = QLatin1Char('/');
    QString path = folder;
    // "/home/u/app" and "/home/u/app/" both give "/home/u/app/name.in4" for the base name "name".
    if (!path.endsWith(separator))
        path += separator;
    return path + baseName + QStringLiteral(".in4");
}

QString fallbackFolder(const QString& configRoot)
{
    return UserFolder::under(configRoot);
}

QString choose(const QString& exeFolder, bool exeFolderWritable, const QString& baseName, const QString& configRoot)
{
    // Without a configuration root there is nowhere to fall back to, so the program's folder is
    // used even if it is not writable.
    if (exeFolderWritable || configRoot.isEmpty())
        return beside(exeFolder, baseName);
    return beside(fallbackFolder(configRoot), baseName);
}

bool isSystemFolder(const QString& folder)
{
    static const QStringList systemRoots{QStringLiteral("/usr"),    QStringLiteral("/bin"),   QStringLiteral("/sbin"),
                                         QStringLiteral("/lib"),    QStringLiteral("/lib32"), QStringLiteral("/lib64"),
                                         QStringLiteral("/libx32"), QStringLiteral("/opt"),   QStringLiteral("/etc")};
    const QString path = QDir::cleanPath(folder);
    for (const QString& root : systemRoots) {
        // The added slash keeps the match to whole folder names: "/usr/local" is a system folder,
        // "/usrdata" is not.
        if (path == root || path.startsWith(root + u'/'))
            return true;
    }
    return false;
}

QString current()
{
    const QString folder = AppInfo::exeFolder();
    const QFileInfo info(folder);
    // System folders are ruled out first, because a privileged user could write there and would
    // otherwise get the settings file among the installed programs.
    const bool writable = !isSystemFolder(folder) && info.isDir() && info.isWritable();
    return choose(folder, writable, AppInfo::exeBaseName(),
                  QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace SettingsPath
