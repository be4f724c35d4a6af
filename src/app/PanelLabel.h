#pragma once

#include <QLabel>

class QPainter;

// A ticket-number label of the panel. On the described board the panel draws the labels' texts
// into a picture it keeps (120 labels laying out and drawing their texts were most of a repaint
// of the whole panel); a label whose text the panel shows on the window paints nothing there
// itself. Grabs and prints of the label or the panel, and the other views, paint it as any label.
class PanelLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The panel's paints on the window show this label's text (set by the panel as it paints).
    void setDrawnByPanel(bool drawn) { m_drawnByPanel = drawn; }
    // A label the panel can draw as the label draws itself: plain text in a label with no frame,
    // margin, indent, picture or style sheet, as the board's labels are.
    bool panelCanDraw() const;
    // Draws the label's text as its own paint does, on `p` at the label's own origin.
    void drawText(QPainter& p) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_drawnByPanel = false;
};
