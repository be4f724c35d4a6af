#include "app/FramePlacement.h"

#include <QEvent>
#include <QWidget>

#include <utility>

FramePlacement::FramePlacement(QWidget& window) : QObject(&window), m_window(window)
{
    window.installEventFilter(this);
    m_lookFor.setInterval(20);
    connect(&m_lookFor, &QTimer::timeout, this, &FramePlacement::checkFrame);
}

void FramePlacement::place(const QPoint& topLeft)
{
    place([topLeft](const QSize&) { return topLeft; });
}

void FramePlacement::place(Target target)
{
    m_window.move(target(frameSize()));
    m_clientAt = m_window.geometry().topLeft();
    if (m_frameKnown)
        m_pending = nullptr;
    else
        m_pending = std::move(target);
}

bool FramePlacement::waiting() const
{
    // A move by another way (a drag, a move of the window itself) ends the wait.
    return m_pending && m_window.geometry().topLeft() == m_clientAt;
}

QPoint FramePlacement::framePos() const
{
    return waiting() ? m_pending(frameSize()) : m_window.pos();
}

QSize FramePlacement::frameSize() const
{
    return m_window.frameGeometry().size();
}

QMargins FramePlacement::margins() const
{
    const QRect frame = m_window.frameGeometry();
    const QRect client = m_window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && !m_frameKnown) {
        if (event->type() == QEvent::Show && !(m_window.windowFlags() & Qt::FramelessWindowHint)) {
            // The window system frames the window after it is mapped and tells the program no
            // event of its own when it has; look for the frame until it comes, for a while.
            m_lookFor.start();
            m_lookedFor.start();
        }
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show ||
            event->type() == QEvent::WindowActivate)
            checkFrame();
    }
    return QObject::eventFilter(watched, event);
}

void FramePlacement::checkFrame()
{
    if (m_frameKnown || !m_window.isWindow() || !m_window.isVisible())
        return;
    if (m_window.frameGeometry() == m_window.geometry()) {
        if (m_lookedFor.isValid() && m_lookedFor.hasExpired(LookForFrameMs))
            m_lookFor.stop();
        return;
    }
    m_frameKnown = true;
    m_lookFor.stop();
    const bool wasWaiting = waiting();
    emit framed();
    if (Target pending = std::exchange(m_pending, nullptr); pending && wasWaiting)
        m_window.move(pending(frameSize()));
}
