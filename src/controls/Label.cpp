/*
 * Draws plain captions through CaptionLayout over the label's own frame, and leaves the rest to
 * QLabel.
 */
#include "controls/Label.h"

#include "controls/CaptionLayout.h"

#include <QPainter>
#include <QStyle>

void Label::paintEvent(QPaintEvent* event)
{
    // Rich text must stay with QLabel, as CaptionLayout draws the string literally and its tags
    // would show.
    if (text().isEmpty() || textFormat() == Qt::RichText) {
        QLabel::paintEvent(event);
        return;
    }
    // The frame and background as QLabel draws them, then the caption.
    const QString caption = text();
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    CaptionLayout::draw(painter, this, contentsRect().adjusted(margin(), margin(), -margin(), -margin()), flags,
                        caption);
}
