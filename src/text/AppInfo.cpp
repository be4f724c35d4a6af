/*
 * Answers from a fixed name, version constants and Qt's application path, which needs a
 * QCoreApplication to exist.
 */
#include "text/AppInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace AppInfo {

QString productName()
{
    return QStringLiteral("ルミボード");
}

QString exeBaseName()
{
    // Only the last suffix goes: "a.b.exe" gives "a.b".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString exeFolder()
{
    return QCoreApplication::applicationDirPath();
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
