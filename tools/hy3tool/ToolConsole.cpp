#include "hy3tool/ToolConsole.h"

#include "text/FileKind.h"

namespace ToolConsole {

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

void complain(const QString& text)
{
    print(stderr, QStringLiteral("hy3tool: ") + text + u'\n');
}

int usageError(const QString& text, const QString& usage)
{
    complain(text);
    if (!usage.isEmpty())
        print(stderr, QStringLiteral("Usage:\n") + usage + u'\n');
    print(stderr, QStringLiteral("Try 'hy3tool --help'.\n"));
    return ExitUsage;
}

bool checkOutput(const QString& path)
{
    const FileKind::Kind kind = FileKind::of(path);
    if (kind == FileKind::Kind::Absent || kind == FileKind::Kind::Regular)
        return true;
    complain(QStringLiteral("cannot write %1: it %2 (nothing written)").arg(path, FileKind::notRegularReason(kind)));
    return false;
}

int writeResult(const QByteArray& bytes)
{
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) !=
            static_cast<size_t>(bytes.size()) ||
        std::fflush(stdout) != 0) {
        complain(QStringLiteral("cannot write to standard output"));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace ToolConsole
