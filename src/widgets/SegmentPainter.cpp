#include "widgets/SegmentPainter.h"

#include "gui/OleColor.h"
#include "widgets/SegmentFace.h"
#include "text/SegmentMask.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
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

QImage render(const SegmentRow& row, qreal devicePixelRatio)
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
