/*
 * Runs work in a forked child whose file size limit is lowered and brings its text back through a
 * pipe. The parent reads to end of file, then collects the exit status, which decides whether the
 * text is returned.
 */
#include "support/FileSizeLimit.h"

#include <QByteArray>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace FileSizeLimit {

void apply(qint64 limit, bool ignoreSignal)
{
    std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    // Only the soft limit changes; the hard limit just read is written back as it was.
    small.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(RLIMIT_FSIZE, &small);
}

QString run(qint64 limit, const std::function<QString()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("child not started: no pipe");
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return QStringLiteral("child not started: fork failed");
    }
    if (pid == 0) {
        close(fds[0]);
        apply(limit);
        const QByteArray text = work().toUtf8();
        qsizetype done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fds[1], text.constData() + done, size_t(text.size() - done));
            if (n <= 0)
                _exit(2);
            done += n;
        }
        // _exit skips the exit handlers and buffered output the child inherited from the parent.
        _exit(0);
    }
    // While the parent held its own write end open, read would never report end of file.
    close(fds[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t n;
    // Reading comes before waitpid because a child with more text than the pipe holds blocks until
    // someone reads it.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child ended abnormally (status %1)").arg(status);
    return QString::fromUtf8(text);
}

} // namespace FileSizeLimit
