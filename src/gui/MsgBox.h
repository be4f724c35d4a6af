#pragma once

#include <QString>

#include <functional>

// Message boxes, with the button and icon values of the system the program was made for.
// Every report and question of the program goes through here, so tests can answer them.
namespace MsgBox {

enum Style : int {
    OkOnly = 0,
    OkCancel = 1,
    YesNo = 4,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

enum Result : int {
    Ok = 1,
    Cancel = 2,
    Yes = 6,
    No = 7,
};

// Shows the box over the active window and returns the button pressed. An empty title
// gives the product's name.
int show(const QString& text, int style = OkOnly, const QString& title = QString());

// A box is open (shown and not yet answered), also one a test's hook answers.
bool isOpen();

// Tests answer boxes through a hook: it gets the text, the style and the title as shown
// (the product's name filled in) and returns the button. nullptr restores real boxes.
using Hook = std::function<int(const QString& text, int style, const QString& title)>;
void setHook(Hook hook);

} // namespace MsgBox
