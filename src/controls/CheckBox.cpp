/*
 * Paints the indicator and the caption separately, each in the rectangle the style assigns to it,
 * so that the caption can go through ButtonCaption and break over lines.
 */
#include "controls/CheckBox.h"

#include "controls/ButtonCaption.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void CheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    const QRect text = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    ButtonCaption::draw(painter, this, text, Qt::AlignLeft | Qt::AlignVCenter);
}
