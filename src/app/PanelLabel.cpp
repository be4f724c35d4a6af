#include "app/PanelLabel.h"

#include <QBackingStore>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

bool PanelLabel::panelCanDraw() const
{
    return textFormat() != Qt::RichText && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(text())) &&
           pixmap().isNull() && picture().isNull() && !movie() && !buddy() && !wordWrap() && margin() == 0 &&
           indent() < 0 && frameWidth() == 0 && !autoFillBackground() && !testAttribute(Qt::WA_StyleSheet) &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
}

void PanelLabel::drawText(QPainter& p) const
{
    // What the label's own paint does for plain text: its style's item text in the contents
    // rectangle, with the label's font and its palette as the label's state chooses it.
    QStyleOption option;
    option.initFrom(this);
    const Qt::LayoutDirection direction = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, alignment())) | Qt::TextExpandTabs |
                      (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    p.setFont(font());
    style()->drawItemText(&p, contentsRect(), flags, option.palette, isEnabled(), text(), foregroundRole());
}

void PanelLabel::paintEvent(QPaintEvent* event)
{
    // Painting the window (not a grab), where the panel's paint just showed the text.
    QBackingStore* store = backingStore();
    if (m_drawnByPanel && store && redirected(nullptr) == store->paintDevice())
        return;
    QLabel::paintEvent(event);
}
