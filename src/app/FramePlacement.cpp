#include "app/FramePlacement.h"

#include "app/X11Frame.h"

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
    const QPoint at = target(frameSize());
    // A window placed before it is shown gets its frame there from the window manager, which
    // moves the client area in by the frame's margins.
    m_placedHidden = !m_window.isVisible() && !(m_window.windowFlags() & Qt::FramelessWindowHint);
    moveFrame(at);
    m_clientAt = m_window.geometry().topLeft();
    if (m_frameKnown)
        m_pending = nullptr;
    else
        m_pending = std::move(target);
    // A place chosen while the window manager may still place the window by itself is the one
    // to hold.
    if (m_holdAt)
        m_holdAt = at;
}

void FramePlacement::moveFrame(const QPoint& topLeft)
{
    m_window.move(topLeft);
    // Once the window is on the screen, also asked of the window manager: some ignore a
    // program's moves of a window they have just placed.
    if (m_window.isVisible() && (m_frameKnown || m_window.windowFlags() & Qt::FramelessWindowHint))
        X11Frame::requestFrameAt(m_window, topLeft);
}

void FramePlacement::startSettling()
{
    // Only a window manager places windows by itself.
    if (!X11Frame::onX())
        return;
    m_holdAt = framePos();
    m_corrections = 0;
    m_sinceCorrection.invalidate();
    m_settling.start();
    m_lookFor.start();
    settle();
}

void FramePlacement::settle()
{
    if (!m_holdAt)
        return;
    if (m_settling.hasExpired(SettleMs) || m_corrections >= MostCorrections || !m_window.isVisible()) {
        m_holdAt.reset();
        return;
    }
    // The window manager answers a request within a few polls: not asked again meanwhile.
    if (m_sinceCorrection.isValid() && !m_sinceCorrection.hasExpired(CorrectionAnswerMs))
        return;
    if (m_window.pos() != *m_holdAt && m_window.isWindow() && !(m_window.windowState() & ~Qt::WindowActive)) {
        ++m_corrections;
        m_sinceCorrection.start();
        moveFrame(*m_holdAt);
    }
}

bool FramePlacement::waiting() const
{
    // A move by another way (a drag, a move of the window itself) ends the wait.
    return m_pending && (m_placedHidden || m_window.geometry().topLeft() == m_clientAt);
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
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Show:
            // A borderless window has no frame to wait for: it is placed from its first showing.
            if (m_window.windowFlags() & Qt::FramelessWindowHint)
                startSettling();
            break;
        case QEvent::Move:
            settle();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Hide:
            // The user's own moves from now on.
            m_holdAt.reset();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FramePlacement::checkFrame()
{
    settle();
    if (m_frameKnown || m_window.windowFlags() & Qt::FramelessWindowHint) {
        if (!m_holdAt)
            m_lookFor.stop();
        return;
    }
    if (!m_window.isWindow() || !m_window.isVisible())
        return;
    if (m_window.frameGeometry() == m_window.geometry()) {
        if (m_lookedFor.isValid() && m_lookedFor.hasExpired(LookForFrameMs)) {
            // No frame comes (no window manager): the window is where it was put.
            m_lookFor.stop();
            m_placedHidden = false;
        }
        return;
    }
    m_frameKnown = true;
    const bool wasWaiting = waiting();
    emit framed();
    if (Target pending = std::exchange(m_pending, nullptr); pending && wasWaiting)
        moveFrame(pending(frameSize()));
    // The frame's place from now on is the program's until the window manager has settled.
    startSettling();
}
