#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// Files that are not what they seem, made by a test in its own temporary folder: a FIFO (which
// blocks a reader until someone writes), a device node, and links to them. Reads may also be
// pointed at /dev/zero and /dev/null; nothing ever writes to the system's devices.
namespace HostileFiles {

// The kinds of path a reader must refuse without waiting, by name for a test's rows.
QStringList readerKinds(); // "fifo", "link to /dev/zero", "link to a fifo", "device node", "folder"

// Makes the kind of path `kind` at `path` (in the test's folder); false when it could not (a
// device node needs root), and the test then skips that case.
bool make(const QString& kind, const QString& path);

// A FIFO at `path`.
bool makeFifo(const QString& path);

// A character device node at `path` with the numbers of /dev/null, made only when the test runs
// as root; false otherwise (the test then skips that case).
bool makeDeviceNode(const QString& path);

// The file type of `path` itself, links not followed (S_IFIFO, S_IFCHR, S_IFLNK, S_IFREG...);
// 0 when there is nothing.
mode_t typeOf(const QString& path);

} // namespace HostileFiles
