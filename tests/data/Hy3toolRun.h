#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of the hy3tool program the build made (its path is in $HY3TOOL).
struct Hy3toolRun
{
    int exitCode = -1; // -1: it did not end within a minute; -2: it crashed
    QByteArray out;    // standard output, as written
    QString err;       // standard error, read as UTF-8
};

// Runs hy3tool with `args` and waits for it to end. With a `fileSizeLimit`, the files it writes
// may grow to that many bytes only, as on a disk that fills up; the signal such a write raises is
// left for the tool to ignore.
Hy3toolRun runHy3tool(const QStringList& args, qint64 fileSizeLimit = 0);
