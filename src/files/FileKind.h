#pragma once

#include "text/ErrorTable.h"

#include <QString>

#include <optional>

class QFile;

// What a path names before the program reads or writes it. Only regular files are read or
// written: a FIFO would hold the program in open() or read() until some other program writes to
// it, and a device never ends (/dev/zero) or swallows what is written to it (/dev/null).
namespace FileKind {

enum class Kind {
    Absent,  // nothing there (also a symbolic link that leads nowhere)
    Regular, // a regular file, or a symbolic link to one
    Folder,
    Special, // a FIFO, a device, a socket, or a symbolic link to one
};

// Follows symbolic links.
Kind of(const QString& path);

// Opens `file` (its file name set) for reading when it names a regular file, without ever
// waiting: the file is opened non-blocking and checked again once open, so a FIFO put in its
// place after the check is refused as well. On failure `file` stays closed and the result says
// why: 53 no such file, 76 no such folder, 75 a folder or a file that is not a regular file, 70
// a file this user may not read. Opened from the checked descriptor, the file no longer knows its
// name (Qt forgets it): keep the path for messages.
std::optional<AppError> openForReading(QFile& file);

// Why a path of this kind is not read or written, for messages ("is a folder, not a file").
QString notRegularReason(Kind kind);

// A write cut short by a file-size limit (ulimit -f) kills the process with SIGXFSZ unless the
// signal is ignored; ignored, the write fails with EFBIG and is reported like a full disk.
void ignoreFileSizeSignal();

} // namespace FileKind
