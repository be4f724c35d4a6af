/*
 * Shows a message box and waits for its answer, or passes the question to an installed hook
 * instead. show() settles the caption and counts the box as open before it looks for the hook, so
 * both ways share these steps.
 */
#include "gui/MsgBox.h"

#include "clock/ScopedCount.h"
#include "text/AppInfo.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MsgBox::Hook& hook()
{
    static MsgBox::Hook h;
    return h;
}

int& openBoxes()
{
    static int n = 0;
    return n;
}

} // namespace

namespace MsgBox {

bool isOpen()
{
    return openBoxes() > 0;
}

int show(const QString& text, int style, const QString& title)
{
    const QString caption = title.isEmpty() ? AppInfo::productName() : title;
    const ScopedCount open(openBoxes());
    if (hook())
        return hook()(text, style, caption);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    // Icon and button set share one number: YesNo + Question is 36 (0x24), where 0x70 keeps 32 for
    // the icon and 0x0F keeps 4 for the buttons.
    switch (style & 0x70) {
    case Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (style & 0x0F) {
    case YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // exec() gives Qt's own button codes, so they are turned into the Result values here.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::Cancel:
        return Cancel;
    default:
        return Ok;
    }
}

void setHook(Hook h)
{
    hook() = std::move(h);
}

} // namespace MsgBox
