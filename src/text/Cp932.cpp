#include "text/Cp932.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open reports a failure as (iconv_t)-1.
const iconv_t NoHandle = reinterpret_cast<iconv_t>(-1);

// One conversion through an open iconv handle, with a replacement for every input unit it refuses.
// `unitOf` tells how many input bytes to skip at a refused position. `out` is emptied first.
template <typename UnitOf>
void convertWith(iconv_t cd, QByteArrayView input, const QByteArray& replacement, UnitOf unitOf, bool* lossless,
                 QByteArray& out)
{
    if (lossless)
        *lossless = true;
    out.clear();
    if (input.isEmpty() || cd == NoHandle)
        return;
    // Back to the initial state, in case an earlier text left the converter inside a sequence.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: replace the refused unit and go on after it.
        if (lossless)
            *lossless = false;
        out.append(replacement);
        size_t skip = std::min(inLeft, unitOf(reinterpret_cast<const unsigned char*>(in), inLeft));
        in += skip;
        inLeft -= skip;
    }
}

// The converter between UTF-8 and CP932 in the direction asked, opened once per thread: the
// strip and the files convert a name at a time, and opening a converter costs more than most
// conversions. A conversion starts from the converter's initial state.
iconv_t keptHandle(bool toCp932)
{
    struct Kept
    {
        iconv_t toCp932 = NoHandle;
        iconv_t toUtf8 = NoHandle;
        ~Kept()
        {
            for (iconv_t cd : {toCp932, toUtf8})
                if (cd != NoHandle)
                    iconv_close(cd);
        }
    };
    thread_local Kept kept;
    iconv_t& cd = toCp932 ? kept.toCp932 : kept.toUtf8;
    if (cd == NoHandle)
        cd = toCp932 ? iconv_open("CP932", "UTF-8") : iconv_open("UTF-8", "CP932");
    return cd;
}

template <typename UnitOf> QByteArray convert(bool toCp932, const QByteArray& input, UnitOf unitOf, bool* lossless)
{
    QByteArray out;
    if (lossless)
        *lossless = true;
    if (input.isEmpty())
        return out;
    iconv_t cd = keptHandle(toCp932);
    if (cd == NoHandle)
        return out;
    convertWith(cd, input, "?", unitOf, lossless, out);
    return out;
}

size_t utf8Unit(const unsigned char* p, size_t left)
{
    size_t n = 1;
    if (p[0] >= 0xF0)
        n = 4;
    else if (p[0] >= 0xE0)
        n = 3;
    else if (p[0] >= 0xC0)
        n = 2;
    return std::min(n, left);
}

bool isTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// A lead byte and a trail byte are one unassigned character; a lead byte before anything else
// (an ASCII comma, a line end) is a stray byte of its own, and the byte after it is kept.
size_t cp932Unit(const unsigned char* p, size_t left)
{
    return (Cp932::isLeadByte(p[0]) && left >= 2 && isTrailByte(p[1])) ? 2 : 1;
}

} // namespace

namespace Cp932 {

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

QByteArray fromUnicode(const QString& text)
{
    return convert(true, text.toUtf8(), utf8Unit, nullptr);
}

QString toUnicode(const QByteArray& bytes)
{
    return toUnicode(bytes, nullptr);
}

QString toUnicode(const QByteArray& bytes, bool* valid)
{
    return QString::fromUtf8(convert(false, bytes, cp932Unit, valid));
}

bool canEncode(const QString& text)
{
    bool lossless = true;
    const QByteArray bytes = convert(true, text.toUtf8(), utf8Unit, &lossless);
    // iconv maps some characters to a look-alike (〜 U+301C to the code of ～, − U+2212 to －, ¥ to
    // the backslash): those would come back as another character.
    return lossless && toUnicode(bytes) == text;
}

Decoder::Decoder() : m_cd(iconv_open("UTF-8", "CP932")) {}

Decoder::~Decoder()
{
    if (m_cd != NoHandle)
        iconv_close(static_cast<iconv_t>(m_cd));
}

QString Decoder::toUnicode(QByteArrayView bytes)
{
    convertWith(static_cast<iconv_t>(m_cd), bytes, "?", cp932Unit, nullptr, m_out);
    return QString::fromUtf8(m_out);
}

QString unencodable(const QString& text)
{
    QString missing;
    for (const char32_t code : text.toUcs4()) {
        const QString character = QString::fromUcs4(&code, 1);
        if (!missing.contains(character) && !canEncode(character))
            missing += character;
    }
    return missing;
}

} // namespace Cp932
