/*
 * Supplies the program's names, folders and version numbers, taken from Qt's application paths and
 * build-time macros. It only computes paths and creates no folder.
 */
#include "text/AppInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppInfo {

QString productName()
{
    return QStringLiteral("ルミボード");
}

QString exeBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString exeFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString userFolder()
{
    return userFolderIn(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString userFolderIn(const QString& configRoot)
{
    // Without this an empty root would yield "/LB-120", a folder at the top of the file system.
    if (configRoot.isEmpty())
        return {};
    QString folder = configRoot;
    // Stops at one character so the root "/" survives and gives "/LB-120"; "/a//" gives
    // "/a/LB-120".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("LB-120");
}

int versionMajor()
{
    return LUMI_VERSION_MAJOR;
}

int versionMinor()
{
    return LUMI_VERSION_MINOR;
}

int versionRevision()
{
    return LUMI_VERSION_PATCH;
}

} // namespace AppInfo
