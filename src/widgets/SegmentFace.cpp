#include "widgets/SegmentFace.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <memory>

namespace {

constexpr std::array<const char*, 3> faceNames = {"M_DegitA", "M_DegitB", "M_DegitC"};
constexpr std::array<int, 4> PointSizes = {18, 24, 27, 14};
constexpr std::array<QSize, 4> positionSizes = {QSize(13, 20), QSize(17, 26), QSize(19, 29), QSize(11, 15)};

enum class Ends { Bevelled, Square };

// The shape of one face at one size, in the fare cell's own rows (0 is its top edge).
struct Design
{
    qreal left, right, top, bottom; // the box the segments fill
    qreal thickness;
    qreal gap;   // between neighbouring segments
    qreal slant; // sideways shift per pixel of height (0 for upright faces)
    Ends ends;
};

// [face][size class]: the bold weight. Thickness and box edges are whole pixels wherever a
// segment edge is horizontal or vertical, so straight edges stay sharp.
const Design designs[3][4] = {
    // M_DegitA: narrow straight bars with square ends; the side bars open at the middle.
    {
        {1, 11, 1, 19, 2, 0, 0, Ends::Square},
        {2, 14, 1, 25, 2, 0, 0, Ends::Square},
        {2, 16, 2, 27, 2, 0, 0, Ends::Square},
        {1, 9, 1, 14, 1, 0, 0, Ends::Square},
    },
    // M_DegitB, the board's own face: classic segments with pointed, bevelled ends.
    {
        {1, 11, 1, 19, 3, 0.5, 0, Ends::Bevelled},
        {1, 15, 1, 25, 3, 0.6, 0, Ends::Bevelled},
        {2, 17, 1, 28, 4, 0.6, 0, Ends::Bevelled},
        {1, 9, 1, 14, 2, 0.4, 0, Ends::Bevelled},
    },
    // M_DegitC: slanted segments with bevelled ends.
    {
        {0.5, 9.5, 1, 19, 2, 0.5, 0.1, Ends::Bevelled},
        {0.5, 12.5, 1, 25, 3, 0.6, 0.1, Ends::Bevelled},
        {1, 14, 1, 28, 3, 0.6, 0.1, Ends::Bevelled},
        {0.5, 7.5, 1, 14, 2, 0.4, 0.1, Ends::Bevelled},
    },
};

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// A bevelled horizontal segment whose outer ends lie at x0 and x1, top edge at y0.
QPainterPath horizontal(const Design& d, qreal x0, qreal x1, qreal y0)
{
    const qreal t = d.thickness;
    const qreal h = t / 2, cy = y0 + h;
    const qreal xs = x0 + h + d.gap, xe = x1 - h - d.gap;
    return polygon({{xs, cy}, {xs + h, y0}, {xe - h, y0}, {xe, cy}, {xe - h, y0 + t}, {xs + h, y0 + t}});
}

// A bevelled vertical segment whose outer ends lie at y0 and y1, left edge at x0.
QPainterPath vertical(const Design& d, qreal x0, qreal y0, qreal y1)
{
    const qreal t = d.thickness;
    const qreal h = t / 2, cx = x0 + h;
    const qreal ys = y0 + h + d.gap, ye = y1 - h - d.gap;
    return polygon({{cx, ys}, {x0 + t, ys + h}, {x0 + t, ye - h}, {cx, ye}, {x0, ye - h}, {x0, ys + h}});
}

QImage coverage(const QPainterPath& path, QSize size)
{
    QImage image(size, QImage::Format_Alpha8);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, Qt::black);
    return image;
}

} // namespace

struct SegmentFaceBuilder
{
    static std::unique_ptr<SegmentFace> build(int style, int sizeClass, bool bold)
    {
        Design d = designs[style][sizeClass];
        const QSize cell = positionSizes[size_t(sizeClass)];
        if (!bold) {
            if (d.thickness >= 3)
                d.thickness -= 1;
            d.right -= 1;
        }
        const qreal t = d.thickness;
        // The middle bar sits on whole pixels; an odd remainder makes the lower half one
        // pixel taller, as on many real displays.
        const qreal mid = d.top + std::floor((d.bottom - d.top - t) / 2);

        using namespace SegmentMask;
        std::array<QPainterPath, SegmentCount> s;
        if (d.ends == Ends::Square) {
            // Straight bars: the side bars run the full half height, split at the middle by a
            // one-row (odd thickness) or two-row (even thickness) opening; the cross bars sit
            // between them, `gap` pixels away.
            const bool odd = int(t) % 2 == 1;
            const qreal upperEnd = odd ? mid + (t - 1) / 2 : mid + t / 2 - 1;
            const qreal lowerStart = odd ? upperEnd + 1 : upperEnd + 2;
            const qreal x0 = d.left + t + d.gap, x1 = d.right - t - d.gap;
            auto rect = [](qreal x, qreal y, qreal w, qreal h) {
                QPainterPath path;
                path.addRect(QRectF(x, y, w, h));
                return path;
            };
            const qreal upper = upperEnd - d.top, lower = d.bottom - lowerStart;
            s[0] = rect(x0, d.top, x1 - x0, t);             // top
            s[1] = rect(d.right - t, d.top, t, upper);      // upper right
            s[2] = rect(d.right - t, lowerStart, t, lower); // lower right
            s[3] = rect(x0, d.bottom - t, x1 - x0, t);      // bottom
            s[4] = rect(d.left, lowerStart, t, lower);      // lower left
            s[5] = rect(d.left, d.top, t, upper);           // upper left
            s[6] = rect(x0, mid, x1 - x0, t);               // middle
        } else {
            s[0] = horizontal(d, d.left, d.right, d.top);        // top
            s[1] = vertical(d, d.right - t, d.top, mid + t);     // upper right
            s[2] = vertical(d, d.right - t, mid, d.bottom);      // lower right
            s[3] = horizontal(d, d.left, d.right, d.bottom - t); // bottom
            s[4] = vertical(d, d.left, mid, d.bottom);           // lower left
            s[5] = vertical(d, d.left, d.top, mid + t);          // upper left
            s[6] = horizontal(d, d.left, d.right, mid);          // middle
        }

        // Slant about the bottom edge, then move into character-cell coordinates, whose
        // origin the cell places one pixel above its top edge.
        QTransform toGlyph(1, 0, -d.slant, 1, d.slant * d.bottom, 1);
        auto face = std::unique_ptr<SegmentFace>(new SegmentFace);
        face->m_name = QLatin1String(faceNames[size_t(style)]);
        face->m_advance = bold ? cell.width() : cell.width() - 1;
        face->m_height = cell.height();
        for (size_t i = 0; i < s.size(); ++i)
            face->m_segments[i] = toGlyph.map(s[i]);
        face->findProbes();
        return face;
    }
};

void SegmentFace::findProbes()
{
    const QSize area(m_advance, m_height + 1);
    std::array<QImage, SegmentMask::SegmentCount> cover;
    for (size_t i = 0; i < cover.size(); ++i)
        cover[i] = coverage(m_segments[i], area);
    for (size_t i = 0; i < cover.size(); ++i) {
        const QPointF centre = m_segments[i].boundingRect().center();
        int best = -1;
        qreal bestDistance = 0;
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                const int alpha = cover[i].constScanLine(y)[x];
                bool alone = true;
                for (size_t j = 0; j < cover.size() && alone; ++j)
                    alone = j == i || cover[j].constScanLine(y)[x] == 0;
                if (!alone || alpha == 0)
                    continue;
                // Prefer full coverage, then nearness to the segment's middle.
                const qreal distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                const int score = alpha * 1000 - int(distance * 10);
                if (best < 0 || score > best || (score == best && distance < bestDistance)) {
                    best = score;
                    bestDistance = distance;
                    m_probes[i] = QPoint(x, y);
                }
            }
        }
    }
}

QString SegmentFace::faceName(int16_t digitStyle)
{
    // Literals: asked for at every redraw of a cell, the names are never copied.
    switch (digitStyle) {
    case 1:
        return QStringLiteral("M_DegitB");
    case 2:
        return QStringLiteral("M_DegitC");
    default:
        return QStringLiteral("M_DegitA");
    }
}

int SegmentFace::pointSize(int16_t digitSize)
{
    return digitSize >= 1 && digitSize <= 3 ? PointSizes[size_t(digitSize)] : PointSizes[0];
}

QSize SegmentFace::positionSize(int16_t digitSize)
{
    return digitSize >= 1 && digitSize <= 3 ? positionSizes[size_t(digitSize)] : positionSizes[0];
}

const SegmentFace* SegmentFace::find(const QString& name, int pointSize, bool bold)
{
    int style = -1;
    for (size_t i = 0; i < faceNames.size(); ++i) {
        if (name == QLatin1String(faceNames[i]))
            style = int(i);
    }
    int sizeClass = -1;
    for (size_t i = 0; i < PointSizes.size(); ++i) {
        if (pointSize == PointSizes[i])
            sizeClass = int(i);
    }
    if (style < 0 || sizeClass < 0)
        return nullptr;
    // Built on first use and kept for the life of the program.
    static std::unique_ptr<SegmentFace> faces[3][4][2];
    auto& face = faces[style][sizeClass][bold ? 1 : 0];
    if (!face)
        face = SegmentFaceBuilder::build(style, sizeClass, bold);
    return face.get();
}

QPainterPath SegmentFace::glyph(uint8_t mask) const
{
    QPainterPath path;
    for (int i = 0; i < SegmentMask::SegmentCount; ++i) {
        if (mask & (1 << i))
            path.addPath(m_segments[size_t(i)]);
    }
    return path;
}
