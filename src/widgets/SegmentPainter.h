#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Everything one picture of a fare cell depends on.
struct SegmentRow
{
    QSize size;              // the cell's surface, in pixels
    uint32_t backColor = 0;  // 0x00BBGGRR
    uint32_t baseColor = 0;  // unlit segments
    uint32_t digitColor = 0; // lit segments
    QString faceName;        // "M_DegitA", "M_DegitB" or "M_DegitC"
    int pointSize = 18;
    bool bold = true;
    int charExtra = 0; // pixels added after every character
    int keta = 0;      // digit positions of the unlit row
    QString text;      // the lit characters, right-aligned

    bool operator==(const SegmentRow&) const = default;
};

// Paints a cell's picture: the background, an unlit "8" in each of `keta` positions from the
// left edge, and the lit text ending at the right edge. Only segment shapes are painted, so a
// space leaves its position's unlit "8" showing. A face that does not exist paints nothing but
// the background.
namespace SegmentPainter {

// The picture at `devicePixelRatio` device pixels per pixel (the image carries that ratio).
QImage render(const SegmentRow& row, qreal devicePixelRatio = 1.0);

// The same picture drawn with a painter, character by character, as render draws a picture it
// cannot make from its places.
QImage renderPainted(const SegmentRow& row, qreal devicePixelRatio = 1.0);

// One character place of a picture: the background, the place's unlit 8 if it has one and its
// lit character over it, drawn once for every picture that shows the same there (the same face,
// colours, height and character). Lines of `width` 32-bit RGB pixels, top to bottom.
struct Place
{
    int left = 0;
    int width = 0;
    std::shared_ptr<const QByteArray> pixels;
    int blankTop = 0; // lines at the top that show only the background
};
// The places a picture is made of, left to right and covering it, where it is made of them: at
// one device pixel per pixel, with characters that do not overlap and a surface of whole places
// (a cell sized to its digits). Empty for other pictures.
std::vector<Place> places(const SegmentRow& row, qreal devicePixelRatio = 1.0);
// The picture of `row` made of its `places`.
QImage composed(const SegmentRow& row, const std::vector<Place>& places);

// The same picture, kept from an earlier call with an equal row and ratio where there was one: the
// board shows a few dozen distinct fares, so a redisplay mostly copies pictures it already has.
// The kept pictures take at most a few megabytes; the returned image shares its pixels with them.
QImage cachedRender(const SegmentRow& row, qreal devicePixelRatio = 1.0);

// The width of `text` in the face: one advance plus the extra spacing per character.
int textWidth(const SegmentRow& row, const QString& text);

// The columns (x from, x to, in the row's pixels) where the pictures of `before` and `after` at
// `devicePixelRatio` may differ: the places of the lit characters that differ when only the
// text changed, the whole width otherwise; none (from == to) for the same lit segments.
std::pair<int, int> changedColumns(const SegmentRow& before, const SegmentRow& after, qreal devicePixelRatio);

// A row's character pitch (advance plus extra spacing) and advance; 0 where it draws no characters.
struct Pitch
{
    int pitch = 0;
    int advance = 0;
};
Pitch pitchOf(const SegmentRow& row);
// The lit segments of a text's characters from the right (the first is the last character's),
// for texts of up to 16 characters; `all` is false for a longer text.
struct LitSegments
{
    std::array<uint8_t, 16> masks{};
    bool all = true;
};
LitSegments litSegments(const QString& text);
// The same for two texts in one row `width` pixels wide with the pitch `pitch`.
std::pair<int, int> changedColumns(const LitSegments& before, const LitSegments& after, int width, Pitch pitch,
                                   qreal devicePixelRatio);

} // namespace SegmentPainter
