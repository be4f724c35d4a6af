/*
 * Draws a checkable, auto-exclusive button as a bevel without text, then its caption on top
 * through ButtonCaption.
 */
#include "controls/GraphicalOptionButton.h"

#include "controls/ButtonCaption.h"

#include <QStyleOptionButton>
#include <QStylePainter>

GraphicalOptionButton::GraphicalOptionButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setAutoExclusive(true);
    setAutoDefault(false);
}

void GraphicalOptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QRect text = rect().adjusted(3, 3, -3, -3);
    // The caption moves one pixel right and down with the sunken bevel, for as long as the button
    // stays selected.
    if (isChecked() || isDown())
        text.translate(1, 1);
    ButtonCaption::draw(painter, this, text, Qt::AlignCenter);
}
