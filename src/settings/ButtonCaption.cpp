/*
 * Draws a button's caption through the button's own style, with word wrap when the rectangle has
 * room for two lines.
 */
#include "settings/ButtonCaption.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace ButtonCaption {

int flags(const QAbstractButton* button, const QRect& rect, int alignment)
{
    // With a font 15 pixels high, a rectangle 30 high gets word wrap and one 29 high does not.
    const bool twoLines = rect.height() >= 2 * QFontMetrics(button->font()).height();
    return alignment | Qt::TextShowMnemonic | (twoLines ? Qt::TextWordWrap : 0);
}

void draw(QPainter& painter, const QAbstractButton* button, const QRect& rect, int alignment)
{
    painter.save();
    painter.setFont(button->font());
    button->style()->drawItemText(&painter, rect, flags(button, rect, alignment), button->palette(),
                                  button->isEnabled(), button->text(), QPalette::ButtonText);
    painter.restore();
}

} // namespace ButtonCaption
