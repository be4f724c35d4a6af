/*
 * Reads and writes whole files as raw bytes, with no newline translation.
 */
#include "support/FixtureFiles.h"

#include <QFile>

namespace FixtureFiles {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly on its own truncates an existing file, so no old bytes remain.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace FixtureFiles
