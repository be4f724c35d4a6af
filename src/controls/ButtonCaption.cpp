#include "controls/ButtonCaption.h"

#include "controls/CaptionLayout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace ButtonCaption {

int flags(const QAbstractButton* button, const QRect& rect, int alignment)
{
    // A control a little short of two lines still takes two; the fitting font closes the gap.
    const bool twoLines = 4 * rect.height() >= 7 * QFontMetrics(button->font()).height();
    return alignment | Qt::TextShowMnemonic | (twoLines ? Qt::TextWordWrap : 0);
}

void draw(QPainter& painter, const QAbstractButton* button, const QRect& rect, int alignment)
{
    painter.save();
    painter.setPen(
        button->palette().color(button->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    CaptionLayout::draw(painter, button, rect, flags(button, rect, alignment), button->text());
    painter.restore();
}

} // namespace ButtonCaption
