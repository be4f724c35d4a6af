#pragma once

#include <QObject>

class QApplication;
class QWidget;

// Keeps a way back to the windows that have no taskbar entry: the console (a tool window) and
// every modal window over it (the options dialog, message boxes, the choosers). Their frames
// offer no minimise box, but some window managers minimise them all the same, from a menu or
// a box of their own, and take the console with a modal dialog. When such a window becomes
// minimised, it and every other such window of the program come back at once.
class ModalGuard : public QObject
{
    Q_OBJECT

public:
    // Watches every window of `app`, which owns the guard.
    explicit ModalGuard(QApplication& app);

    // A window that must not stay minimised: a tool window or a modal window.
    static bool guarded(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restoreAll();

    bool m_restoring = false;
};
