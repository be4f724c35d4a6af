#pragma once

#include <QString>

// The Japanese system faces the program asks for by name, and the faces that stand in for them.
namespace Fonts {

inline const QString Gothic = QStringLiteral("ＭＳ ゴシック");
inline const QString Mincho = QStringLiteral("ＭＳ 明朝");
inline const QString PGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Registers IPA Gothic, IPA Mincho and IPA P Gothic as substitutes for the faces above.
// Call once after the application object exists.
void installSubstitutions();

} // namespace Fonts
