#include "Hy3toolRun.h"

#include "support/FileSizeLimit.h"

#include <QProcess>

Hy3toolRun runHy3tool(const QStringList& args, qint64 fileSizeLimit)
{
    QProcess process;
    if (fileSizeLimit > 0)
        process.setChildProcessModifier([fileSizeLimit] { FileSizeLimit::apply(fileSizeLimit); });
    process.start(qEnvironmentVariable("HY3TOOL"), args);
    Hy3toolRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
