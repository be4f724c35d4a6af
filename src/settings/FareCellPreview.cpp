/*
 * Paints a sample fare cell from three stored colours; each colour setter schedules a repaint.
 */
#include "settings/FareCellPreview.h"

#include "preview/OleColor.h"

#include <QPainter>

void FareCellPreview::setBackColor(uint32_t color)
{
    m_back = color;
    update();
}

void FareCellPreview::setBaseForeColor(uint32_t color)
{
    m_baseFore = color;
    update();
}

void FareCellPreview::setDegitForeColor(uint32_t color)
{
    m_degitFore = color;
    update();
}

void FareCellPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), OleColor::toQColor(m_back));
    QFont font = painter.font();
    // The text size follows the widget: a cell 24 pixels high gets 20-pixel digits.
    font.setPixelSize(height() - 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(OleColor::toQColor(m_baseFore));
    // "888" goes first in the base colour, and "123" is then drawn over it in the same rectangle,
    // so the base digits show around the bright ones.
    painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("888"));
    painter.setPen(OleColor::toQColor(m_degitFore));
    painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("123"));
}
