#pragma once

#include <QWidget>

#include <vector>

class M_Degit;

// Paints many fare cells in one pass. Painted one by one, each of the board's 120 cells costs
// the window system a painter, a clip and a walk over its siblings; this layer lies just under
// the cells and draws all their pictures with one painter. The cells stay the controls the
// program talks to (clicks, properties, their places) and paint nothing themselves while they
// belong to it. The layer is opaque exactly where its shown cells lie (its mask), so nothing
// under them is painted first, and it takes no input.
class DegitLayer : public QWidget
{
public:
    // A layer over the whole of `parent`, whose children the cells are.
    explicit DegitLayer(QWidget* parent);

    // `cell` (a child of the same parent, stacked above the layer) is painted by the layer from now on.
    void addCell(M_Degit* cell);
    // The cell's picture changed: its place is painted again.
    void cellChanged(const M_Degit* cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateMask();

    std::vector<M_Degit*> m_cells;
};
