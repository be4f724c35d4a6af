#include "app/FramePlacement.h"

#include <QEvent>
#include <QWidget>

#include <utility>

FramePlacement::FramePlacement(QWidget& window) : QObject(&window), m_window(window)
{
    window.installEventFilter(this);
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
    if (watched == &m_window && !m_frameKnown &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        m_window.isWindow() && m_window.frameGeometry() != m_window.geometry()) {
        m_frameKnown = true;
        const bool wasWaiting = waiting();
        emit framed();
        if (Target pending = std::exchange(m_pending, nullptr); pending && wasWaiting)
            m_window.move(pending(frameSize()));
    }
    return QObject::eventFilter(watched, event);
}
