/*
 * Turns one character of text into dots in a picture, in steps the caller chains together. The
 * text is first mapped to a treatment, and separately to a code page number that picks its
 * typeface. The treatment and font then produce a small black-on-white image, whose black pixels
 * are copied out at double spacing. The transposed flag is not applied while rendering, so it must
 * be handed on to the plotting step. Both images belong to the caller, and the scratch one can be
 * reused from call to call.
 */
#include "widgets/Glyph.h"

#include "gui/Fonts.h"
#include "text/Cp932.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>

namespace Glyph {

namespace {

// Marks drawn across the line in horizontal writing that stand along it in vertical writing.
const std::array<QString, 26>& transposedTexts()
{
    static const std::array<QString, 26> texts = {
        QStringLiteral("（"), QStringLiteral("）"), QStringLiteral("『"), QStringLiteral("』"), QStringLiteral("〔"),
        QStringLiteral("〕"), QStringLiteral("「"), QStringLiteral("」"), QStringLiteral("［"), QStringLiteral("］"),
        QStringLiteral("＜"), QStringLiteral("＞"), QStringLiteral("｛"), QStringLiteral("｝"), QStringLiteral("〈"),
        QStringLiteral("〉"), QStringLiteral("《"), QStringLiteral("》"), QStringLiteral("【"), QStringLiteral("】"),
        QStringLiteral("～"), QStringLiteral("＝"), QStringLiteral("→"),  QStringLiteral("←"),  QStringLiteral("⇒"),
        QStringLiteral("⇔"),
    };
    return texts;
}

// Has no upper bound, so every double-byte code from 0x889F up counts; single-byte codes end at
// 0xFF and can't reach it.
bool isKanjiCode(int k)
{
    return k >= 0x889F;
}

// The lower bound keeps out the -1 that stands for empty text.
bool isSingleByteCode(int k)
{
    return k >= 0 && k <= 0xFF;
}

} // namespace

Treatment treatmentFor(const QString& cellText, int16_t fontMode)
{
    if (cellText == QStringLiteral("ー"))
        return {QStringLiteral("丨"), 0, 0, false};
    if (cellText == QStringLiteral("申") || cellText == QStringLiteral("山")) {
        // The Gothic face draws these two a dot left of the strip's centre line.
        const bool shift = fontMode == 0 || fontMode == 2;
        return {cellText, shift ? 1 : 0, 0, false};
    }
    for (const QString& t : transposedTexts()) {
        if (cellText == t)
            return {cellText, 0, 0, true};
    }
    // Moves the mark from the lower left of its cell to the upper right: ink at (2, 13) lands at
    // (12, 3).
    if (cellText == QStringLiteral("。") || cellText == QStringLiteral("、"))
        return {cellText, 10, -10, false};
    return {cellText, 0, 0, false};
}

int shiftJisCode(const QString& text)
{
    if (text.isEmpty())
        return -1;
    const QByteArray bytes = Cp932::fromUnicode(text);
    if (bytes.isEmpty())
        return -1;
    // The cast keeps bytes from 0x80 up positive where char is signed. For "あ" the bytes 0x82 and
    // 0xA0 give 0x82A0.
    const int lead = static_cast<unsigned char>(bytes[0]);
    if (Cp932::isLeadByte(static_cast<unsigned char>(lead)) && bytes.size() >= 2)
        return lead * 256 + static_cast<unsigned char>(bytes[1]);
    return lead;
}

QString faceFor(const QString& text, int16_t fontMode)
{
    const int k = shiftJisCode(text);
    switch (fontMode) {
    case 1:
        return Fonts::Mincho;
    case 2:
        // Kana such as 0x82A0 are neither single-byte nor kanji, so they take the other face, as
        // does empty text.
        return isSingleByteCode(k) || isKanjiCode(k) ? Fonts::Gothic : Fonts::Mincho;
    case 3:
        return isSingleByteCode(k) || isKanjiCode(k) ? Fonts::Mincho : Fonts::Gothic;
    case 4:
        // The range runs from full-width "０" to full-width "ｚ".
        return k >= 0x824F && k <= 0x829A ? Fonts::Gothic : Fonts::Mincho;
    default:
        return Fonts::Gothic;
    }
}

QFont cellFont(const QString& face, bool bold)
{
    QFont font(face);
    font.setPixelSize(FontPixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

void renderScratch(QImage& scratch, const Treatment& treatment, const QFont& font)
{
    if (scratch.size() != QSize(ScratchSize, ScratchSize) || scratch.format() != QImage::Format_RGB32)
        scratch = QImage(ScratchSize, ScratchSize, QImage::Format_RGB32);
    // Must come before the early return, or an empty cell would keep the previous character's
    // pixels.
    scratch.fill(Qt::white);
    if (treatment.text.isEmpty())
        return;
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The offset is the top-left corner of the character cell; the baseline lies an ascent below.
    const QFontMetrics metrics(font);
    painter.drawText(QPoint(treatment.dx, treatment.dy + metrics.ascent()), treatment.text);
}

void plotDots(QImage& picture, int x, int y, const QImage& scratch, bool transposed, QRgb dot)
{
    const QImage source =
        scratch.format() == QImage::Format_RGB32 ? scratch : scratch.convertToFormat(QImage::Format_RGB32);
    const int w = picture.width();
    const int h = picture.height();
    const int side = std::min({ScratchSize, source.width(), source.height()});
    for (int j = 0; j < side; ++j) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(j));
        for (int i = 0; i < side; ++i) {
            // The mask ignores the unused top byte of RGB32. Even dark grey is skipped, which is
            // why rendering turns smoothing off.
            if ((row[i] & 0x00FFFFFFu) != 0)
                continue;
            // In 64 bits: a cell may be placed anywhere, even near the ends of the int range.
            const int64_t px = int64_t(x) + DotPitch * (transposed ? j : i);
            // With x = 100 and y = 40, scratch pixel i = 3, j = 5 lands at (106, 50), or at (110,
            // 46) when transposed.
            const int64_t py = int64_t(y) + DotPitch * (transposed ? i : j);
            if (px >= 0 && py >= 0 && px < w && py < h)
                picture.setPixel(int(px), int(py), dot);
        }
    }
}

} // namespace Glyph
