#pragma once

#include "text/SegmentMask.h"

#include <QPainterPath>
#include <QPoint>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

// One seven-segment digit face at one size, drawn by the program itself: the seven segment
// shapes of a character cell and the cell's advance. Coordinates are pixels with the origin at
// the top-left corner of the character cell; the fare cell puts that corner one pixel above its
// top edge, so the segments lie in rows 1 to height() of the character cell.
//
// Three faces exist, requested by name as a font would be: "M_DegitA" (narrow straight bars),
// "M_DegitB" (classic bevelled segments, the face the board uses) and "M_DegitC" (slanted
// bevelled segments),
// each at four sizes (18, 24, 27 and 14 pt) in a bold and a regular weight. Bold has an advance
// of exactly the width per digit position; regular is one pixel narrower, for drawing with one
// pixel of extra character spacing.
class SegmentFace
{
public:
    // The face name a cell's digit style selects: 1 "M_DegitB", 2 "M_DegitC", else "M_DegitA".
    static QString faceName(int16_t digitStyle);
    // The point size of a size class: 1 24 pt, 2 27 pt, 3 14 pt, else 18 pt.
    static int pointSize(int16_t digitSize);
    // Width per digit position and height of a size class (classes other than 1-3 are class 0).
    static QSize positionSize(int16_t digitSize);

    // The face of that name, size and weight; nullptr when there is none.
    static const SegmentFace* find(const QString& name, int pointSize, bool bold);

    int advance() const { return m_advance; }
    int height() const { return m_height; }
    const QString& name() const { return m_name; }
    const QPainterPath& segment(int index) const { return m_segments[size_t(index)]; }
    // The union of the segments a mask lights.
    QPainterPath glyph(uint8_t mask) const;
    // A pixel of the character cell that segment `index` covers fully and no other segment
    // touches: where a reader of the picture can tell whether that segment is lit.
    QPoint probe(int index) const { return m_probes[size_t(index)]; }

private:
    friend struct SegmentFaceBuilder;
    SegmentFace() = default;
    void findProbes();

    QString m_name;
    int m_advance = 0;
    int m_height = 0;
    std::array<QPainterPath, SegmentMask::SegmentCount> m_segments;
    std::array<QPoint, SegmentMask::SegmentCount> m_probes;
};
