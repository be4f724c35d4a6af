#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>

#include <optional>

// Every file the program and its tools write is written whole or not at all: the new contents
// go to a temporary file beside the target, unbuffered and with every write checked, and only a
// complete temporary file takes the target's place. On any failure (a full disk, a file-size
// limit, a folder that cannot be written) the file that was there stays as it was and the
// failure names the file and the system's reason. Only regular files are written: a FIFO or a
// device in a target's place is refused before anything is written.
namespace AtomicFile {

// A file to write and its whole contents.
struct Contents
{
    QString path;
    QByteArray bytes;
    // Given, the new file has these permissions from before its first byte (a secret is never
    // readable by others, not even while it is written); otherwise the system's default.
    std::optional<QFileDevice::Permissions> permissions = std::nullopt;
};

struct Failure
{
    // Target: the path names a FIFO, a device, a socket or a link to one, which is left as it
    // is (a link to a regular file writes that file).
    enum class Step { Target, Open, Write, Commit };
    Step step = Step::Open;
    QFileDevice::FileError error = QFileDevice::UnspecifiedError;
    QString path;   // the file that could not be written
    QString reason; // the system's reason, as in "No space left on device"

    // "PATH: REASON".
    QString message() const;
};

// Writes all `files`: none takes its place until every one of them is written whole, so a
// failure in writing leaves every target as it was. Only when putting a later file in place
// fails (after the earlier ones were) are the earlier ones new; the failure then names the file
// that could not be put in place.
std::optional<Failure> write(const QList<Contents>& files);

inline std::optional<Failure> write(const QString& path, const QByteArray& bytes)
{
    return write(QList<Contents>{{path, bytes}});
}

} // namespace AtomicFile
