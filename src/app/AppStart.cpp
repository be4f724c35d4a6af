#include "app/AppStart.h"

#include "app/ModalGuard.h"
#include "app/QtTranslations.h"
#include "gui/Fonts.h"
#include "text/AppInfo.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the windows' paint events until each has had one, then queues the work, which so runs
// once the painting in progress is done and on the screen.
class FirstPaint : public QObject
{
public:
    FirstPaint(const QList<QWidget*>& windows, std::function<void()> work)
        : QObject(QCoreApplication::instance()), m_work(std::move(work))
    {
        for (QWidget* window : windows) {
            if (!window)
                continue;
            m_windows.append(window);
            m_waiting.append(window);
            window->installEventFilter(this);
        }
        QTimer::singleShot(LatestMs, this, [this] { finish(); });
        if (m_waiting.isEmpty())
            finish();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_waiting.removeAll(watched) > 0 && m_waiting.isEmpty())
            finish();
        return false;
    }

private:
    static constexpr int LatestMs = 1000;

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
            if (window)
                window->removeEventFilter(this);
        }
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_work();
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    std::function<void()> m_work;
    QList<QPointer<QWidget>> m_windows;
    QList<QObject*> m_waiting;
    bool m_finished = false;
};

} // namespace

namespace AppStart {

void prepare(QApplication& app)
{
    Fonts::installSubstitutions();
    QtTranslations::install(app);
    // The product's name as the application's name. Not as its display name: Qt would append
    // that to every window caption, and the captions must stay exactly as they are.
    QApplication::setApplicationName(AppInfo::productName());
    // The program ends only through the console's quit sequence.
    QApplication::setQuitOnLastWindowClosed(false);
    // A modal window that the window manager minimises comes back, with the console under it.
    new ModalGuard(app);
}

void afterShown(const QList<QWidget*>& windows, std::function<void()> work)
{
    new FirstPaint(windows, std::move(work));
}

} // namespace AppStart
