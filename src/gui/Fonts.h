#pragma once

#include <QString>

// The Japanese system faces the program asks for by name, and the faces that stand in for them.
namespace Fonts {

inline const QString Gothic = QStringLiteral("ＭＳ ゴシック");
inline const QString Mincho = QStringLiteral("ＭＳ 明朝");
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Makes the faces above, and their names without the full-width letters, draw in IPA Gothic,
// IPA Mincho and IPA P Gothic. Call after the application object exists; calling again does no
// harm.
void installSubstitutions();

} // namespace Fonts
