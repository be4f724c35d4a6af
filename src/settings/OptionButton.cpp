/*
 * Paints a radio button in two parts, the style's indicator and a caption that can wrap.
 */
#include "settings/OptionButton.h"

#include "settings/ButtonCaption.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void OptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The indicator gets a copy because the contents rectangle below is still worked out from the
    // full rectangle in option.
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);
    const QRect text = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    ButtonCaption::draw(painter, this, text, Qt::AlignLeft | Qt::AlignVCenter);
}
