/*
 * Classifies what a path names and opens regular files without blocking. The opening function
 * first classifies the path with stat, then opens it non-blocking and checks the resulting
 * descriptor again, and hands that descriptor to the QFile only when both checks agree. Qt
 * resource paths take a separate route through Qt's own classes, since the system calls cannot see
 * them.
 */
#include "files/FileKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileKind {

namespace {

Kind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Folder;
    return Kind::Special;
}

AppError missing(const QString& path)
{
    // Tells the two errors apart by the parent: for "a/b/c.txt" it is FileNotFound when "a/b" is a
    // folder, otherwise PathNotFound.
    const bool folderThere = QFileInfo(QFileInfo(path).absolutePath()).isDir();
    return {folderThere ? ErrorTable::FileNotFound : ErrorTable::PathNotFound, {}};
}

// Qt's resources (":/..."), compiled into the program, are read from memory and never wait.
bool isResource(const QString& path)
{
    return path.startsWith(u':') || path.startsWith(QLatin1String("qrc:"));
}

} // namespace

Kind of(const QString& path)
{
    if (path.isEmpty())
        return Kind::Absent;
    if (isResource(path)) {
        const QFileInfo info(path);
        return info.isDir() ? Kind::Folder : info.exists() ? Kind::Regular : Kind::Absent;
    }
    struct stat st = {};
    // Any stat failure counts as Absent, including a folder on the way that this user may not
    // search.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Absent;
    return kindOfMode(st.st_mode);
}

std::optional<AppError> openForReading(QFile& file)
{
    const QString path = file.fileName();
    switch (of(path)) {
    case Kind::Absent:
        return missing(path);
    case Kind::Folder:
    case Kind::Special:
        return AppError{ErrorTable::PathFileAccessError, {}};
    case Kind::Regular:
        break;
    }
    if (isResource(path))
        return file.open(QIODevice::ReadOnly) ? std::nullopt
                                              : std::optional(AppError{ErrorTable::PathFileAccessError, {}});
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return AppError{ErrorTable::PermissionDenied, {}};
        // The file can vanish between the classification and this open, so absence is handled here
        // too.
        if (error == ENOENT)
            return missing(path);
        return AppError{ErrorTable::PathFileAccessError, {}};
    }
    // Checks the open descriptor, not the path, so what is tested is exactly what will be read.
    struct stat st = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // Reads of a regular file never wait; blocking mode again, so QFile sees an ordinary file.
    const int flags = ::fcntl(fd, F_GETFL);
    // The order matters: QFile takes over the descriptor, and closes it later, only once its open
    // succeeds. Until then it belongs to this function, so a failing condition closes it here.
    if (!regular || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return AppError{ErrorTable::PathFileAccessError, {}};
    }
    return std::nullopt;
}

QString notRegularReason(Kind kind)
{
    switch (kind) {
    case Kind::Absent:
        return QStringLiteral("no such file");
    case Kind::Folder:
        return QStringLiteral("is a folder, not a file");
    case Kind::Special:
        return QStringLiteral("is not a regular file (a FIFO, a device or a socket)");
    case Kind::Regular:
        break;
    }
    return {};
}

void ignoreFileSizeSignal()
{
    // Holds for the whole process, so it must run before the first write that could hit the limit.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace FileKind
