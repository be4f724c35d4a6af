#pragma once

#include <QString>

#include <functional>

// A full disk, in small: a process whose files may grow to a given size only. SIGXFSZ is
// ignored there, so a write past the limit fails with EFBIG instead of ending the process, as a
// write on a full disk fails with ENOSPC. The limit is set in a child process, so the test
// program itself writes on unhindered.
namespace FileSizeLimit {

// Runs `work` in a forked child with files limited to `limit` bytes and returns the text `work`
// returned there, or a text beginning "child" when the child did not end normally.
QString run(qint64 limit, const std::function<QString()>& work);

// Sets the limit in the calling process; for QProcess::setChildProcessModifier, so a program
// the test starts runs with it. `ignoreSignal` false leaves SIGXFSZ at its default, which ends
// the process, so the program started must ignore it itself.
void apply(qint64 limit, bool ignoreSignal = true);

} // namespace FileSizeLimit
