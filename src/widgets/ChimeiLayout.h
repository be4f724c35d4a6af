#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Where the cells of a stop name go on the glyph picture. A name is cut into cells of two
// bytes of the Japanese ANSI code page (one full-width character or two half-width ones);
// up to six cells are spread over the 192-pixel viewport and stand still, seven or more
// are stacked 32 pixels apart on a taller picture that scrolls.
namespace ChimeiLayout {

constexpr int CellX = 2; // left edge of every cell's first dot column
constexpr int StaticPictureHeight = 192;
constexpr int ScrollPitch = 32; // cell pitch, and picture height per cell, of a long name
constexpr int MaxStaticCells = 6;
// The most cells a name is laid out in (the first 512 code-page bytes); the rest of a longer
// name is not shown, which keeps the scrolling picture under 8,192 pixels high.
constexpr int MaxCells = 256;

struct Placement
{
    int y0 = 0;
    int pitch = 0;

    bool operator==(const Placement&) const = default;
};

// y of the first cell and the pitch for n whole cells; `mode` 2 gives two cells the
// narrower spread.
Placement placementFor(int n, int16_t mode);

struct Cell
{
    int x = CellX;
    int y = 0;
    QString text;
};

struct Layout
{
    int byteCount = 0;  // length of the name in code-page bytes
    int wholeCells = 0; // byteCount / 2, rounded down
    int pictureHeight = StaticPictureHeight;
    bool scrolls = false;    // seven or more whole cells
    std::vector<Cell> cells; // in drawing order; an odd final byte is a cell of its own
};

// The code-page bytes of a name that are laid out (at most 2 * MaxCells).
QByteArray bytesOf(const QString& name);
// The layout of a name (not the empty text, which only blanks the strip), or of its bytes as
// bytesOf gives them; without `withCells` only the sizes, with `cells` left empty.
Layout layOut(const QString& name, int16_t mode);
Layout layOut(const QByteArray& bytes, int16_t mode, bool withCells = true);

} // namespace ChimeiLayout
