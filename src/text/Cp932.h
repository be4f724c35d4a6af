#pragma once

#include <QByteArray>
#include <QString>

// Conversion between Unicode and the Japanese ANSI code page (CP932, Windows-31J).
// Every text the program exchanges with files goes through here; nothing else converts.
namespace Cp932 {

// A character the code page cannot hold becomes "?".
QByteArray fromUnicode(const QString& text);

// A byte sequence that is not valid CP932 becomes "?": an unassigned double-byte code one "?",
// a lead byte not followed by a trail byte one "?" with the byte after it kept ("X\x82,A" is
// "X?,A").
QString toUnicode(const QByteArray& bytes);

// True when every character of the text has a CP932 code that reads back as that character:
// 〜 (U+301C), − (U+2212) and ¥, which the conversion would turn into ～, － and \, do not.
bool canEncode(const QString& text);

} // namespace Cp932
