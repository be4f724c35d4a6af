/*
 * Sends messages and results to the standard streams. complain() and usageError() build on
 * print(), which drops the outcome of the write, while writeResult() checks it and turns a failure
 * into an exit status.
 */
#include "hy3tool/ToolConsole.h"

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

int writeResult(const QByteArray& bytes)
{
    // Standard output is buffered, so a full disk may show only at the flush; without it a cut-off
    // result could end in ExitOk.
    if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) !=
            static_cast<size_t>(bytes.size()) ||
        std::fflush(stdout) != 0) {
        complain(QStringLiteral("cannot write to standard output"));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace ToolConsole
