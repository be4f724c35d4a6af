#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Tells a listener that cells sharing this notice took new values: once per turn of the event
// loop, however many cells changed in it (a step changes up to all 120 at once), and only while
// the listener's `context` lives.
class DigitChanges : public QObject
{
public:
    using QObject::QObject;

    // `heard` (empty: nobody listens) is called after the changes noted, from the event loop.
    void setListener(QObject* context, std::function<void()> heard)
    {
        m_context = context;
        m_heard = std::move(heard);
    }

    void note()
    {
        if (m_pending || !m_heard || !m_context)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                if (m_heard && m_context)
                    m_heard();
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_heard;
    bool m_pending = false;
};
