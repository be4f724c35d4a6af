#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Byte-wise helpers over texts in the Japanese ANSI code page (CP932): a half-width
// character is one byte, a full-width character two.

// Length of the text in CP932 bytes.
int32_t LenB_ASCII(const QString& text);

// The `count` bytes of the text from byte `start` (counted from 1), turned back into text.
// Fewer bytes come back at the end of the text and none past it; a slice may split a
// double-byte character, and a lone half of one comes back as "?".
QString MidB_ASCII(const QString& text, int32_t start, int32_t count);

// The same slice on the bytes themselves.
QByteArray MidB_ASCII(const QByteArray& bytes, int32_t start, int32_t count);
