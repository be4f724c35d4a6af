/*
 * Fills the whole group box, then strokes a one-pixel border along its edge.
 */
#include "app/BoxFrame.h"

#include <QPainter>

void BoxFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = rect();
    painter.fillRect(box, QColor::fromRgb(Fill));
    painter.setPen(QColor::fromRgb(Border));
    // With a one-pixel pen drawRect reaches one pixel further right and down, hence the shrink.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}
