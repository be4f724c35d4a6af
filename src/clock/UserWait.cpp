#include "clock/UserWait.h"

#include "clock/ScopedCount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {

std::function<void(int)>& waitHook()
{
    static std::function<void(int)> hook;
    return hook;
}

int& depth()
{
    static int d = 0;
    return d;
}

} // namespace

namespace UserWait {

bool blocking()
{
    return depth() > 0;
}

void waitFor(int ms)
{
    if (ms <= 0)
        return;
    const ScopedCount counted(depth());
    if (waitHook()) {
        waitHook()(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void waitUntil(const std::function<bool()>& done, int pollMs)
{
    if (done())
        return;
    const ScopedCount counted(depth());
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(std::max(1, pollMs));
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    while (!done())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void processPending()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void setWaitHook(std::function<void(int ms)> hook)
{
    waitHook() = std::move(hook);
}

} // namespace UserWait
