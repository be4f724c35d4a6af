#include "widgets/SegmentPainter.h"

#include "gui/OleColor.h"
#include "text/SegmentMask.h"
#include "widgets/SegmentFace.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

// A lit or unlit character, drawn once per face, colour, mask and pixel ratio and then only
// composed: a board redisplay paints 120 cells of a handful of distinct characters.
struct SpriteKey
{
    const SegmentFace* face;
    qreal ratio;
    QRgb color;
    uint8_t mask;
    bool operator==(const SpriteKey& o) const
    {
        return std::tie(face, ratio, color, mask) == std::tie(o.face, o.ratio, o.color, o.mask);
    }
};

size_t qHash(const SpriteKey& key, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(key.face), key.ratio, key.color, key.mask);
}

const QImage& sprite(const SegmentFace& face, qreal ratio, QRgb color, uint8_t mask)
{
    static QHash<SpriteKey, QImage> cache;
    const SpriteKey key{&face, ratio, color, mask};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= 4096) // colours changed many times; start afresh
        cache.clear();
    const QSize size(int(std::ceil(face.advance() * ratio)), int(std::ceil((face.height() + 1) * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.fillPath(face.glyph(mask), QColor::fromRgb(color));
    }
    return *cache.insert(key, image);
}

// A character place as every picture with the same place shows it.
struct PlaceKey
{
    const SegmentFace* face;
    QRgb back, base, lit;
    uint8_t mask;
    bool unlit;
    int width, height;
    bool operator==(const PlaceKey&) const = default;
};

size_t qHash(const PlaceKey& key, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(key.face), key.back, key.base, key.lit, key.mask, key.unlit, key.width,
                      key.height);
}

// A place's pixels and the lines at its top that show only the background.
struct PlacePixels
{
    std::shared_ptr<const QByteArray> pixels;
    int blankTop = 0;
};

PlacePixels placePixels(const PlaceKey& key)
{
    static QHash<PlaceKey, PlacePixels> cache;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= 4096) // colours changed many times; start afresh (pictures keep their own)
        cache.clear();
    // Drawn as the painter draws the place inside a whole picture: the background, the unlit 8
    // from one pixel above the top, the lit character over it.
    QImage image(key.width, key.height, QImage::Format_RGB32);
    image.fill(key.back);
    {
        QPainter p(&image);
        if (key.unlit)
            p.drawImage(QPoint(0, -1), sprite(*key.face, 1.0, key.base, SegmentMask::All));
        if (key.mask)
            p.drawImage(QPoint(0, -1), sprite(*key.face, 1.0, key.lit, key.mask));
    }
    const qsizetype line = qsizetype(key.width) * 4;
    QByteArray pixels(line * key.height, Qt::Uninitialized);
    PlacePixels place;
    place.blankTop = key.height;
    for (int y = 0; y < key.height; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::memcpy(pixels.data() + y * line, from, size_t(line));
        if (place.blankTop == key.height &&
            !std::all_of(from, from + key.width, [&](QRgb pixel) { return pixel == key.back; }))
            place.blankTop = y;
    }
    place.pixels = std::make_shared<const QByteArray>(std::move(pixels));
    return *cache.insert(key, place);
}

// The places of the rows last asked for, by character and unlit 8: a board's cells share one
// face, colours and size, so a row's places are found without a hash.
struct RowPlaces
{
    QString faceName;
    int pointSize = 0;
    bool bold = false;
    int charExtra = 0;
    uint32_t back = 0, base = 0, digit = 0;
    QSize size;
    const SegmentFace* face = nullptr;
    int pitch = 0; // 0: such rows are not made of places
    std::array<PlacePixels, 2 * (SegmentMask::All + 1)> found{};

    bool holds(const SegmentRow& r) const
    {
        return r.faceName == faceName && r.pointSize == pointSize && r.bold == bold && r.charExtra == charExtra &&
               r.backColor == back && r.baseColor == base && r.digitColor == digit && r.size == size;
    }
};

struct PictureKey
{
    SegmentRow row;
    qreal ratio;
    bool operator==(const PictureKey&) const = default;
};

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    // What tells the board's pictures apart: the text, the colours and the size. The face and its
    // settings are mostly the same for every cell; equal hashes are told apart by the comparison.
    const SegmentRow& r = key.row;
    return qHashMulti(seed, r.text, r.size.width(), r.size.height(), r.backColor, r.baseColor, r.digitColor, r.keta,
                      key.ratio);
}

} // namespace

namespace SegmentPainter {

QImage cachedRender(const SegmentRow& row, qreal devicePixelRatio)
{
    // About 1,000 pictures of the board's cells; a change of colours or faces that fills it starts afresh.
    constexpr qsizetype BudgetBytes = 4 * 1024 * 1024;
    static QHash<PictureKey, QImage> cache;
    static qsizetype usedBytes = 0;
    // A picture made of its places costs less to make again than to find.
    if (const std::vector<Place> parts = places(row, devicePixelRatio); !parts.empty())
        return composed(row, parts);
    const PictureKey key{row, devicePixelRatio};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QImage picture = render(row, devicePixelRatio);
    if (usedBytes + picture.sizeInBytes() > BudgetBytes) {
        cache.clear();
        usedBytes = 0;
    }
    usedBytes += picture.sizeInBytes();
    cache.insert(key, picture);
    return picture;
}

int textWidth(const SegmentRow& row, const QString& text)
{
    return int(text.size()) * pitchOf(row).pitch;
}

Pitch pitchOf(const SegmentRow& row)
{
    const SegmentFace* face = SegmentFace::find(row.faceName, row.pointSize, row.bold);
    if (!face)
        return {};
    return {face->advance() + row.charExtra, face->advance()};
}

std::pair<int, int> changedColumns(const SegmentRow& before, const SegmentRow& after, qreal devicePixelRatio)
{
    SegmentRow same = before;
    same.text = after.text;
    if (!(same == after))
        return {0, after.size.width()};
    return changedColumns(litSegments(before.text), litSegments(after.text), after.size.width(), pitchOf(after),
                          devicePixelRatio);
}

LitSegments litSegments(const QString& text)
{
    LitSegments lit;
    const qsizetype n = text.size();
    lit.all = n <= qsizetype(lit.masks.size());
    for (qsizetype k = 0; k < std::min<qsizetype>(n, qsizetype(lit.masks.size())); ++k)
        lit.masks[size_t(k)] = SegmentMask::forChar(text[n - 1 - k]);
    return lit;
}

std::pair<int, int> changedColumns(const LitSegments& before, const LitSegments& after, int width, Pitch pitch,
                                   qreal devicePixelRatio)
{
    if (pitch.pitch <= 0 || !before.all || !after.all)
        return {0, width};
    // A lit character is drawn over its position's unlit 8 within its own advance (a sprite of
    // the advance rounded up to whole device pixels), the text ending at the right edge.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const int margin = ratio == 1.0 ? 0 : 1;
    const int spread = int(std::ceil(pitch.advance * ratio) / ratio) + margin;
    // Places count from the right: the first and the last place that differ bound the change.
    const size_t places = after.masks.size();
    size_t first = 0;
    while (first < places && before.masks[first] == after.masks[first])
        ++first;
    int from = width;
    int to = 0;
    if (first < places) {
        size_t last = places - 1;
        while (before.masks[last] == after.masks[last])
            --last;
        from = width - int(last + 1) * pitch.pitch - margin;
        to = width - int(first + 1) * pitch.pitch + spread;
    }
    from = std::clamp(from, 0, width);
    to = std::clamp(to, from, width);
    return {from, to};
}

std::vector<Place> places(const SegmentRow& row, qreal devicePixelRatio)
{
    std::vector<Place> result;
    if (devicePixelRatio != 1.0)
        return result;
    static RowPlaces last;
    if (!last.holds(row)) {
        last = RowPlaces{row.faceName,
                         row.pointSize,
                         row.bold,
                         row.charExtra,
                         row.backColor,
                         row.baseColor,
                         row.digitColor,
                         row.size,
                         nullptr,
                         0,
                         {}};
        last.face = SegmentFace::find(row.faceName, row.pointSize, row.bold);
        // At one device pixel per pixel a character's sprite is exactly its advance wide, so with
        // no negative spacing every character stays within its place.
        const int pitch = last.face ? last.face->advance() + row.charExtra : 0;
        if (!row.size.isEmpty() && row.charExtra >= 0 && pitch > 0 && row.size.width() % pitch == 0)
            last.pitch = pitch;
    }
    if (last.pitch == 0)
        return result;
    const int pitch = last.pitch;
    const int count = row.size.width() / pitch;
    // The text ends at the right edge: its first character lies in place `first`.
    const qsizetype first = qsizetype(count) - row.text.size();
    result.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const qsizetype j = i - first;
        const uint8_t mask = j >= 0 ? SegmentMask::forChar(row.text[j]) : uint8_t(0);
        const bool unlit = i < row.keta;
        PlacePixels& found = last.found[size_t(mask) * 2 + (unlit ? 1 : 0)];
        if (!found.pixels)
            found = placePixels(
                PlaceKey{last.face, OleColor::toQColor(row.backColor).rgb(), OleColor::toQColor(row.baseColor).rgb(),
                         OleColor::toQColor(row.digitColor).rgb(), mask, unlit, pitch, row.size.height()});
        result.push_back(Place{i * pitch, pitch, found.pixels, found.blankTop});
    }
    return result;
}

QImage render(const SegmentRow& row, qreal devicePixelRatio)
{
    const std::vector<Place> parts = places(row, devicePixelRatio);
    if (parts.empty())
        return renderPainted(row, devicePixelRatio);
    return composed(row, parts);
}

QImage composed(const SegmentRow& row, const std::vector<Place>& parts)
{
    // Made of its places: each line copied from theirs.
    QImage image(row.size, QImage::Format_RGB32);
    uchar* line = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < row.size.height(); ++y, line += stride)
        for (const Place& place : parts) {
            const size_t bytes = size_t(place.width) * 4;
            std::memcpy(line + place.left * 4, place.pixels->constData() + y * qsizetype(bytes), bytes);
        }
    return image;
}

QImage renderPainted(const SegmentRow& row, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize device(int(std::ceil(row.size.width() * ratio)), int(std::ceil(row.size.height() * ratio)));
    QImage image(device.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(OleColor::toQColor(row.backColor));

    const SegmentFace* face = SegmentFace::find(row.faceName, row.pointSize, row.bold);
    if (face && !row.size.isEmpty()) {
        const int pitch = face->advance() + row.charExtra;
        const int width = row.size.width();
        // Character cells start one pixel above the top edge. Positions are whole pixels,
        // so at any ratio a lit character lands on exactly the device pixels of its unlit 8.
        const int top = qRound(-1 * ratio);
        auto place = [&](int x, QRgb color, uint8_t mask, QPainter& p) {
            p.drawImage(QPoint(qRound(x * ratio), top), sprite(*face, ratio, color, mask));
        };
        QPainter p(&image);
        if (pitch > 0) {
            const QRgb base = OleColor::toQColor(row.baseColor).rgb();
            for (int i = 0; i < row.keta && i * pitch < width; ++i)
                place(i * pitch, base, SegmentMask::All, p);
            const QRgb lit = OleColor::toQColor(row.digitColor).rgb();
            const int start = width - int(row.text.size()) * pitch;
            for (qsizetype j = 0; j < row.text.size(); ++j) {
                const int x = start + int(j) * pitch;
                if (x + pitch <= 0 || x >= width)
                    continue;
                if (const uint8_t mask = SegmentMask::forChar(row.text[j]))
                    place(x, lit, mask, p);
            }
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace SegmentPainter
