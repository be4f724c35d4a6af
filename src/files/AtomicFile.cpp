#include "files/AtomicFile.h"

#include "files/FileKind.h"

#include <QSaveFile>

#include <memory>
#include <vector>

namespace AtomicFile {

namespace {

Failure failure(Failure::Step step, const QSaveFile& file)
{
    return {step, file.error(), file.fileName(), file.errorString()};
}

// Unbuffered, so every byte written is in the file when write() returns and a short count shows
// at once: through QFileDevice's buffer a failed write is noticed only at the commit, which then
// puts the cut file in place all the same.
std::optional<Failure> writeAll(QSaveFile& file, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // A short count (the disk filled up) is tried again for the rest, which then fails
        // with the system's reason for it.
        const qint64 written = file.write(data, left);
        if (written <= 0)
            return failure(Failure::Step::Write, file);
        data += written;
        left -= written;
    }
    return std::nullopt;
}

} // namespace

QString Failure::message() const
{
    return path + QStringLiteral(": ") + reason;
}

std::optional<Failure> write(const QList<Contents>& files)
{
    std::vector<std::unique_ptr<QSaveFile>> open;
    const auto cancelAll = [&open] {
        for (const auto& file : open)
            file->cancelWriting();
    };
    // Renaming over a FIFO or a device node would replace it with a regular file (/dev/null
    // among them, for root): such a target is refused before any file is touched.
    for (const Contents& contents : files) {
        const FileKind::Kind kind = FileKind::of(contents.path);
        if (kind == FileKind::Kind::Folder || kind == FileKind::Kind::Special)
            return Failure{Failure::Step::Target, QFileDevice::OpenError, contents.path,
                           FileKind::notRegularReason(kind)};
    }
    for (const Contents& contents : files) {
        auto file = std::make_unique<QSaveFile>(contents.path);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            (contents.permissions && !file->setPermissions(*contents.permissions))) {
            file->cancelWriting();
            cancelAll();
            return failure(Failure::Step::Open, *file);
        }
        if (auto failed = writeAll(*file, contents.bytes)) {
            file->cancelWriting();
            cancelAll();
            return failed;
        }
        open.push_back(std::move(file));
    }
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (!open[i]->commit()) {
            Failure failed = failure(Failure::Step::Commit, *open[i]);
            for (std::size_t j = i + 1; j < open.size(); ++j)
                open[j]->cancelWriting();
            return failed;
        }
    }
    return std::nullopt;
}

} // namespace AtomicFile
