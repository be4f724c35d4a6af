/*
 * Paints a push button whose caption wraps to the width the style leaves for its contents. The
 * line breaks go into the style option alone, so the button's own text stays as it was.
 */
#include "app/WrappingButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

namespace {

// The caption broken into lines that fit `width` pixels in `font`, joined by line feeds.
QString wrapped(const QString& caption, const QFont& font, int width)
{
    QTextLayout layout(caption, font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(textOption);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Trimmed because a line broken at a blank keeps that blank, which would shift the centred
        // text.
        lines << caption.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A very narrow button can leave no width, so at least one pixel is passed on.
    option.text = wrapped(option.text, font(), std::max(1, area.width()));
    p.drawControl(QStyle::CE_PushButton, option);
}
