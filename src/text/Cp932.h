#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
