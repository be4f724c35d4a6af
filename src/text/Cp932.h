#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Conversion between Unicode and the Japanese ANSI code page (CP932, Windows-31J).
// Every text the program exchanges with files goes through here; nothing else converts.
// Read as Windows reads it: the IBM extension characters decode from both of their forms, the
// NEC-selected rows ED and EE and the IBM rows FA to FC (髙 is EE E0 and FB FC), as do the NEC
// special characters of row 87 that JIS also has in row 81. Written as Windows writes it: one
// form per character (FB FC for 髙, 81 CA for ￢). So a text read and written again need not
// give the same bytes; valid bytes are those that decode.
namespace Cp932 {

// The first byte of a double-byte character: 81–9F and E0–FC.
bool isLeadByte(unsigned char b);

// A character the code page cannot hold becomes "?".
QByteArray fromUnicode(const QString& text);

// A byte sequence that is not valid CP932 becomes "?": an unassigned double-byte code one "?",
// a lead byte not followed by a trail byte one "?" with the byte after it kept ("X\x82,A" is
// "X?,A").
QString toUnicode(const QByteArray& bytes);

// The same, with `valid` set to whether every byte was part of a CP932 character.
QString toUnicode(const QByteArray& bytes, bool* valid);

// True when every character of the text has a CP932 code that reads back as that character:
// 〜 (U+301C), − (U+2212) and ¥, which the conversion would turn into ～, － and \, do not.
bool canEncode(const QString& text);

// The characters of the text that have no CP932 code, or one that reads back as another
// character (〜 U+301C, − U+2212, ¥), each once, in the order they first appear; empty when the
// whole text can be stored.
QString unencodable(const QString& text);

// Decodes many texts in a row (the stop names of a fare file) through one converter, opened once.
// Each call gives what toUnicode would give for the same bytes.
class Decoder
{
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    QString toUnicode(QByteArrayView bytes);

private:
    void* m_cd; // the iconv handle, or (void*)-1 when it could not be opened
    QByteArray m_out;
};

} // namespace Cp932
