/*
 * Makes FIFOs, a device node, links and a folder with POSIX and Qt calls, and reads back what type
 * a path has. The names readerKinds lists are compared literally in make, so the two must be
 * changed together.
 */
#include "support/HostileFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace HostileFiles {

namespace {

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

QStringList readerKinds()
{
    return {QStringLiteral("fifo"), QStringLiteral("link to /dev/zero"), QStringLiteral("link to a fifo"),
            QStringLiteral("device node"), QStringLiteral("folder")};
}

bool make(const QString& kind, const QString& path)
{
    if (kind == QStringLiteral("fifo"))
        return makeFifo(path);
    if (kind == QStringLiteral("link to /dev/zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QStringLiteral("device node"))
        return makeDeviceNode(path);
    // The link's target is a second entry beside it, path plus ".fifo"; when that FIFO cannot be
    // made, no link is tried.
    if (kind == QStringLiteral("link to a fifo"))
        return makeFifo(path + QStringLiteral(".fifo")) && QFile::link(path + QStringLiteral(".fifo"), path);
    if (kind == QStringLiteral("folder"))
        return QDir().mkdir(path);
    // An unknown kind looks the same to the caller as one that could not be made.
    return false;
}

bool makeFifo(const QString& path)
{
    return ::mkfifo(native(path).constData(), 0600) == 0;
}

bool makeDeviceNode(const QString& path)
{
    if (::geteuid() != 0)
        return false;
    return ::mknod(native(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

mode_t typeOf(const QString& path)
{
    struct stat st = {};
    if (::lstat(native(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

} // namespace HostileFiles
