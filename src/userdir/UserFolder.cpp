/*
 * Works out the folder's path as text only; nothing is created or looked up on disk.
 */
#include "userdir/UserFolder.h"

#include <QStandardPaths>

namespace UserFolder {

QString path()
{
    return under(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString under(const QString& configRoot)
{
    if (configRoot.isEmpty())
        return {};
    QString folder = configRoot;
    // The size check keeps a root of "/" whole, which gives "/LB-120".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("LB-120");
}

} // namespace UserFolder
