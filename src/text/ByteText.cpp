/*
 * Measures and slices text by its CP932 bytes, converting through Cp932 and back.
 */
#include "text/ByteText.h"

#include "text/Cp932.h"

int32_t LenB_ASCII(const QString& text)
{
    return static_cast<int32_t>(Cp932::fromUnicode(text).size());
}

QByteArray MidB_ASCII(const QByteArray& bytes, int32_t start, int32_t count)
{
    if (start < 1 || count <= 0 || start > bytes.size())
        return {};
    // A count that runs past the end is cut there by mid.
    return bytes.mid(start - 1, count);
}

QString MidB_ASCII(const QString& text, int32_t start, int32_t count)
{
    return Cp932::toUnicode(MidB_ASCII(Cp932::fromUnicode(text), start, count));
}
