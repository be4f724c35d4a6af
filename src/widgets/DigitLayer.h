#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QWidget>

#include "widgets/M_Degit.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;

// Paints a board of fare cells in one pass. Painted one by one, each of the board's 120 cells
// costs the window system a painter, a clip and a walk over its siblings; this layer lies just
// above the cells, takes no input (clicks reach the cells under it) and keeps the parent's own
// painting under the cells (its background) and each cell's picture as the cell last drew it.
// A paint copies them to the window's memory line by line, each pixel once: the background
// between the cells, the cells' pictures over it.
//
// The layer is opaque over each band of cells, gaps between the cells included, except where a
// sibling under it (a ticket-number label) reaches in: there the window system paints as
// without the layer. The cells stay the controls the program talks to (clicks, properties,
// their places) and paint nothing themselves while they belong to it. The parent tells the
// layer when its own painting changes (backgroundChanged).
class DigitLayer : public QWidget
{
public:
    // A layer over the whole of `parent`, painting `cells` (children of `parent`, made before
    // it), stacked just under the sibling `under` (nullptr: above every sibling).
    DigitLayer(QWidget* parent, const std::vector<M_Degit*>& cells, QWidget* under = nullptr);
    ~DigitLayer() override;

    // The picture of the cell in `slot` (the cell's place in the list the layer was made with)
    // changed within `changed` (in the cell's pixels): its band is painted again from the first
    // line that differs.
    void cellChanged(int slot, const QRect& changed);
    // The parent paints itself differently (another picture, view or size), or its children
    // under the layer moved: the layer takes the new background and places.
    void backgroundChanged();
    // Where the parent's own painting is a picture at the layer's top-left corner, one pixel per
    // pixel, that the parent keeps: `source` gives it (a null image where the parent paints
    // otherwise at the moment), and the layer shares its pixels under the cells instead of
    // keeping a copy of them. Asked at every change of the background.
    void setBackgroundSource(std::function<QImage()> source);
    // The pixel ratio the layer's picture is drawn at (that of the screen it was last painted on).
    qreal pixelRatio() const { return m_board.isNull() ? devicePixelRatioF() : m_board.devicePixelRatio(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CellPlace
    {
        QRect geometry;
        bool shown = false;
        int band = -1;
        bool operator==(const CellPlace& other) const { return geometry == other.geometry && shown == other.shown; }
    };

    // Bands, mask and picture made again from the cells' places: at once, or once after the
    // changes of the moment (a layout moves every cell).
    void rebuild();
    void scheduleRebuild();
    // The parent's background taken again where the layer shows, and every cell's picture.
    void remakeBoard();
    // Takes the picture the cell in `slot` shows now.
    void take(size_t slot);
    // The shown cells whose places meet `rect`, in the order they lie one above another.
    const std::vector<size_t>& cellsIn(const QRect& rect);
    // Paints `region` straight into the window's memory where the painter allows it; false
    // where it does not (another kind of device, a scaled painter), and nothing was painted.
    // With `onlyChanges`, the window's memory holds the layer's last paint: only what changed
    // since is copied.
    bool paintPixels(QPainter& p, const QRegion& region, bool onlyChanges);
    // Paints `region` through the painter: the background, then the cells over it.
    void paintWithPainter(QPainter& p, const QRegion& region);
    // The background has the layer's size at its screen's pixel ratio.
    bool boardFits() const;
    // `place` (in the layer's pixels) in the background's device pixels.
    QRect onBoard(const QRect& place) const;
    CellPlace placeOf(const M_Degit* cell) const;

    std::vector<M_Degit*> m_cells;                // nullptr where a cell was deleted
    QHash<const QObject*, int> m_slots;           // each cell's index in m_cells
    std::vector<CellPlace> m_places;              // as the mask and the bands were made
    std::vector<QRect> m_bands;                   // cells of one top and height side by side
    std::vector<std::vector<size_t>> m_bandCells; // each band's cells
    std::vector<int> m_bandDirtyTop;              // the highest line asked to be painted since the last paint
    std::vector<std::shared_ptr<const M_Degit::Drawing>> m_shown; // each cell's as the layer last took it
    std::vector<QRect> m_changed; // in each cell, what changed since the last paint of the window
    // Where m_changed is not empty: the cell's picture as the window's memory holds it.
    std::vector<std::shared_ptr<const M_Degit::Drawing>> m_painted;
    QRegion m_asked;         // what the layer asked to be painted since then
    bool m_fullPaint = true; // the next paint of the window paints everything it is asked to
    // Where two columns of the cells' pictures differ: the runs of 16-byte pieces of their lines
    // that differ (the last piece of a line ends at the line's end). Worked out once for each pair
    // of columns a cell goes from and to (a step there and back shows the same few dozen pairs again).
    struct ColumnDiff
    {
        struct Run
        {
            uint16_t line, offset, bytes; // offset in bytes from the line's start
        };
        std::vector<Run> runs;
        std::shared_ptr<const QByteArray> from, to; // keep the pair's pixels, and so its key, alive
    };
    struct ColumnPair
    {
        const void* from;
        const void* to;
        bool operator==(const ColumnPair&) const = default;
    };
    struct ColumnPairHash
    {
        size_t operator()(const ColumnPair& pair) const noexcept
        {
            return std::hash<const void*>()(pair.from) * 31 + std::hash<const void*>()(pair.to);
        }
    };
    const ColumnDiff& columnDiff(const M_Degit::PictureFacts::Column& from, const M_Degit::PictureFacts::Column& to);
    std::unordered_map<ColumnPair, ColumnDiff, ColumnPairHash> m_diffs;

    struct Part // a cell's part of a rectangle being painted
    {
        const uchar* from;            // the picture's pixel at the part's top-left corner
        const uchar* was;             // the same pixel of the picture the window shows there (nullptr: unknown)
        qsizetype stride;             // of both
        int left, right, top, bottom; // in the layer's pixels, inclusive
        // A part of a whole column's width whose earlier column is known: where they differ, and
        // the column's line at the part's top.
        const ColumnDiff* diff = nullptr;
        int firstLine = 0;
    };
    std::vector<Part> m_parts;   // kept between paints for their memory
    std::vector<size_t> m_found; // the cells cellsIn() found
    QImage m_board;              // the parent's painting under the cells, at the screen's pixel ratio
    std::function<QImage()> m_backgroundSource;
    bool m_boardShared = false; // m_board is the parent's own picture
    bool m_rebuildPending = false;
    bool m_backgroundDirty = true; // the parent's painting to be taken again at the next paint
    QSet<QObject*> m_watched;      // the siblings under the layer
};
