#pragma once
// What the start-up benchmark's child programs report on their standard output: one line per
// moment, "<moment> <peak resident memory in KiB>", written as soon as the moment is reached.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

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

inline void report(const char* moment)
{
    std::printf("%s %ld\n", moment, peakResidentKiB());
    std::fflush(stdout);
}

// Reports `moment` as soon as every window has had its first paint and that paint is done (the
// window exposed, painted and flushed to the screen), before any work queued after it; returns
// after the report.
inline void reportWhenShown(std::initializer_list<QWidget*> windows, const char* moment)
{
    struct Watch : QObject
    {
        QList<QObject*> waiting;
        const char* moment = nullptr;
        bool queued = false;
        bool reported = false;

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && waiting.removeAll(watched) > 0 && waiting.isEmpty() && !queued) {
                queued = true;
                // Queued, it runs once the painting in progress is done.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        report(moment);
                        reported = true;
                    },
                    Qt::QueuedConnection);
            }
            return false;
        }
    } watch;
    watch.moment = moment;
    for (QWidget* w : windows) {
        watch.waiting.append(w);
        w->installEventFilter(&watch);
    }
    while (!watch.reported)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    for (QWidget* w : windows)
        w->removeEventFilter(&watch);
}

} // namespace StartupProbe
