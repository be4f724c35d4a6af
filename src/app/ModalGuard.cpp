#include "app/ModalGuard.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

ModalGuard::ModalGuard(QApplication& app) : QObject(&app)
{
    app.installEventFilter(this);
}

bool ModalGuard::guarded(const QWidget& window)
{
    return window.isWindow() && (window.windowType() == Qt::Tool || window.isModal());
}

bool ModalGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
        const auto* window = static_cast<QWidget*>(watched);
        if (!m_restoring && guarded(*window) && window->isMinimized())
            // After the window system has finished minimising, or the restore is undone.
            QTimer::singleShot(0, this, &ModalGuard::restoreAll);
    }
    return QObject::eventFilter(watched, event);
}

void ModalGuard::restoreAll()
{
    m_restoring = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (guarded(*window) && window->isVisible() && window->isMinimized())
            window->showNormal();
    // The modal window on top again, and the one that takes the keys.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
    m_restoring = false;
}
