#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QWidget>

#include <vector>

class M_Degit;

// Paints a board of fare cells in one pass. Painted one by one, each of the board's 120 cells
// costs the window system a painter, a clip and a walk over its siblings; this layer lies just
// above the cells, takes no input (clicks reach the cells under it) and keeps one picture of
// the board: the parent's own painting (its background) with every cell's picture copied at
// its place when it changes. A paint copies that picture to the screen, a band of cells side by
// side (a row of the board) at a time.
//
// The layer is opaque over each band of cells, gaps between the cells included, except where a
// sibling under it (a ticket-number label) reaches in: there the window system paints as
// without the layer. The cells stay the controls the program talks to (clicks, properties,
// their places) and paint nothing themselves while they belong to it. The parent tells the
// layer when its own painting changes (backgroundChanged).
class DegitLayer : public QWidget
{
public:
    // A layer over the whole of `parent`, painting `cells` (children of `parent`, made before
    // it), stacked just under the sibling `under` (nullptr: above every sibling).
    DegitLayer(QWidget* parent, const std::vector<M_Degit*>& cells, QWidget* under = nullptr);
    ~DegitLayer() override;

    // A cell's picture changed: it is copied into the board's picture and its band painted again.
    void cellChanged(M_Degit* cell);
    // The parent paints itself differently (another picture, view or size), or its children
    // under the layer moved: the layer takes the new background and places.
    void backgroundChanged();
    // The pixel ratio the layer's picture is drawn at (that of the screen it was last painted on).
    qreal pixelRatio() const { return m_board.isNull() ? devicePixelRatioF() : m_board.devicePixelRatio(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CellPlace
    {
        QRect geometry;
        bool shown = false;
        int band = -1;
        bool operator==(const CellPlace& other) const
        {
            return geometry == other.geometry && shown == other.shown;
        }
    };

    // Bands, mask and picture made again from the cells' places: at once, or once after the
    // changes of the moment (a layout moves every cell).
    void rebuild();
    void scheduleRebuild();
    // The picture made again: the parent's background where the layer shows, every shown cell over it.
    void remakeBoard();
    // Copies the cell's picture into the board's; returns how many lines at its top were
    // already there (its height: nothing changed).
    int copyCell(M_Degit* cell);
    // The picture has the layer's size at its screen's pixel ratio.
    bool boardFits() const;
    // `place` (in the layer's pixels) in the picture's device pixels.
    QRect onBoard(const QRect& place) const;
    CellPlace placeOf(const M_Degit* cell) const;

    std::vector<M_Degit*> m_cells; // nullptr where a cell was deleted
    QHash<const QObject*, int> m_slots; // each cell's index in m_cells
    std::vector<CellPlace> m_places; // as the mask and the bands were made
    std::vector<QRect> m_bands;      // cells of one top and height side by side
    std::vector<int> m_bandDirtyTop; // the highest line asked to be painted since the last paint
    QImage m_board;                  // the board as shown, at the screen's pixel ratio
    bool m_rebuildPending = false;
    bool m_backgroundDirty = true; // the parent's painting to be taken again at the next paint
    QSet<QObject*> m_watched; // the siblings under the layer
};
