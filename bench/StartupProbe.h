#pragma once
// What the start-up benchmark's child programs report on their standard output: one line per
// moment, "<moment> <peak resident memory in KiB>", written as soon as the moment is reached.
#include <QCoreApplication>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace StartupProbe {

// VmHWM of this process, in KiB.
inline long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Returns once every window is exposed and has had its first paint.
inline void waitUntilShown(std::initializer_list<QWidget*> windows)
{
    auto exposed = [&] {
        for (QWidget* w : windows)
            if (!w->windowHandle() || !w->windowHandle()->isExposed())
                return false;
        return true;
    };
    while (!exposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

inline void report(const char* moment)
{
    std::printf("%s %ld\n", moment, peakResidentKiB());
    std::fflush(stdout);
}

} // namespace StartupProbe
