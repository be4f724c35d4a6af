/*
 * Paints the button's bevel and fills the face inside it with the stored colour.
 */
#include "controls/ColorButton.h"

#include "gui/OleColor.h"

#include <QStyleOptionButton>
#include <QStylePainter>

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
}

void ColorButton::setColor(uint32_t color)
{
    // The top byte is dropped before comparing, so 0xFF0000FF and 0x000000FF are the same colour
    // and cause no repaint.
    color &= 0x00FFFFFF;
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QRect face = rect().adjusted(3, 3, -3, -3);
    if (isDown())
        face.translate(1, 1);
    painter.fillRect(face, OleColor::toQColor(m_color));
}
