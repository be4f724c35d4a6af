#include "widgets/ChimeiLayout.h"

#include "text/ByteText.h"
#include "text/Cp932.h"

namespace ChimeiLayout {

Placement placementFor(int n, int16_t mode)
{
    switch (n) {
    case 0:
        return {0, 0};
    case 1:
        return {80, 0};
    case 2:
        return mode == 2 ? Placement{48, 64} : Placement{32, 96};
    case 3:
        return {16, 64};
    case 4:
        return {8, 48};
    case 5:
        return {4, 38};
    default:
        return {0, ScrollPitch};
    }
}

QByteArray bytesOf(const QString& name)
{
    // A name longer than MaxCells shows its first MaxCells cells: the picture of every cell
    // is kept while it scrolls, so a name of 30,000 characters would take 40 MB.
    return Cp932::fromUnicode(name).left(2 * MaxCells);
}

Layout layOut(const QString& name, int16_t mode)
{
    return layOut(bytesOf(name), mode);
}

Layout layOut(const QByteArray& bytes, int16_t mode, bool withCells)
{
    Layout layout;
    layout.byteCount = int(std::min<qsizetype>(bytes.size(), 2 * MaxCells));
    layout.wholeCells = layout.byteCount / 2;
    layout.scrolls = layout.wholeCells > MaxStaticCells;
    if (layout.scrolls)
        layout.pictureHeight = ScrollPitch * layout.wholeCells;
    if (!withCells)
        return layout;
    const Placement place = placementFor(layout.wholeCells, mode);
    // Cell i starts at byte 2i - 1; the slices past the end are empty and draw nothing.
    for (int i = 1; 2 * i - 1 <= layout.byteCount; ++i) {
        const QByteArray slice = MidB_ASCII(bytes, 2 * i - 1, 2);
        layout.cells.push_back({CellX, place.y0 + place.pitch * (i - 1), Cp932::toUnicode(slice)});
    }
    return layout;
}

} // namespace ChimeiLayout
