#pragma once

#include <QList>

#include <functional>

class QApplication;
class QWidget;

// What the program sets up on its application before the first window: the font substitutions,
// Qt's Japanese translations, the product's name, the guard that brings back minimised dialogs,
// and an end only through the console's quit sequence.
namespace AppStart {

void prepare(QApplication& app);

// Runs `work` once from the event loop, right after each of `windows` has been painted for the
// first time: start-up work the user does not see waits until the windows are on the screen.
// Should a window not be painted within a second, the work runs then all the same.
void afterShown(const QList<QWidget*>& windows, std::function<void()> work);

} // namespace AppStart
