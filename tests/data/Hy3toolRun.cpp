#include "Hy3toolRun.h"

#include "support/FileSizeLimit.h"

#include <QProcess>

Hy3toolRun runHy3tool(const QStringList& args, qint64 fileSizeLimit)
{
    QProcess process;
    // SIGXFSZ stays at its default, which would end the tool (exit 153, no message): the tool must
    // ignore it itself to report the write cut short.
    if (fileSizeLimit > 0)
        process.setChildProcessModifier([fileSizeLimit] { FileSizeLimit::apply(fileSizeLimit, false); });
    process.start(qEnvironmentVariable("HY3TOOL"), args);
    Hy3toolRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
