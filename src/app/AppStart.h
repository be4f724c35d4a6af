#pragma once

class QApplication;

// What the program sets up on its application before the first window: the font substitutions,
// Qt's Japanese translations, the product's name, the guard that brings back minimised dialogs,
// and an end only through the console's quit sequence.
namespace AppStart {

void prepare(QApplication& app);

} // namespace AppStart
