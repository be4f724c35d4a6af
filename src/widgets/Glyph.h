#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// How one character cell of the stop-name strip becomes dots: the character is drawn in
// black into a 16 x 16 scratch image, and every exactly-black pixel becomes one dot of the
// glyph picture, two pixels apart. Characters that turn or move in vertical writing are
// replaced, offset or transposed first.
namespace Glyph {

constexpr int ScratchSize = 16;                            // scratch pixels per side, one dot each
constexpr int DotPitch = 2;                                // glyph-picture pixels from one dot to the next
constexpr int FontPixels = 16;                             // 12 pt at 96 dots per inch
constexpr int CellSpan = (ScratchSize - 1) * DotPitch + 1; // 31 pixels covered by a cell

// What is drawn for a cell text, where in the scratch image, and whether the sampled dots
// are mirrored across the main diagonal (horizontal brackets and arrows become vertical).
struct Treatment
{
    QString text;
    int dx = 0;
    int dy = 0;
    bool transposed = false;

    bool operator==(const Treatment&) const = default;
};

Treatment treatmentFor(const QString& cellText, int16_t fontMode);

// Code of the text's first character in the Japanese ANSI code page: lead byte * 256 +
// trail byte for a double-byte character, the byte itself for a single-byte one; -1 for
// the empty text. A character the code page cannot hold counts as what the conversion
// gives ("?").
int shiftJisCode(const QString& text);

// The face ("ＭＳ ゴシック" or "ＭＳ 明朝") that draws the text under a font mode 0 to 4.
QString faceFor(const QString& text, int16_t fontMode);

// Clears the scratch image to white and, for a non-empty treatment, draws its text in black
// with its top-left corner at the treatment's offset, smoothing off.
void renderScratch(QImage& scratch, const Treatment& treatment, const QFont& font);

// The font a cell is drawn with: the face at 16 pixels, bold or regular, no smoothing.
QFont cellFont(const QString& face, bool bold);

// Turns the exactly-black pixels of the scratch image into dots of `picture` with their
// top-left dot at x, y; dots that fall outside the picture are dropped.
void plotDots(QImage& picture, int x, int y, const QImage& scratch, bool transposed, QRgb dot);

} // namespace Glyph
