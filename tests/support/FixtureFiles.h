#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing the files a test makes for itself.
namespace FixtureFiles {

// The whole file; empty when it cannot be opened.
QByteArray readAll(const QString& path);

// Writes `bytes` as the whole file; false when it could not be written.
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace FixtureFiles
