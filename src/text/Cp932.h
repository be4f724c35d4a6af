#pragma once

#include <QByteArray>
#include <QString>

// Conversion between Unicode and the Japanese ANSI code page (CP932, Windows-31J).
// Every text the program exchanges with files goes through here; nothing else converts.
namespace Cp932 {

// A character the code page cannot hold becomes "?".
QByteArray fromUnicode(const QString& text);

// A byte sequence that is not valid CP932 (a lone lead byte, an unassigned code) becomes "?".
QString toUnicode(const QByteArray& bytes);

// True when every character of the text has a CP932 code.
bool canEncode(const QString& text);

// The characters of the text that have no CP932 code, each once, in the order they first appear;
// empty when the whole text can be stored.
QString unencodable(const QString& text);

} // namespace Cp932
