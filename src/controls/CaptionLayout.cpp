/*
 * Draws a caption so that its text stays clear of the controls lying over it. Drawing first
 * collects the overlapping siblings; without any, or when the caption has fewer than two pieces,
 * the text goes out whole, in a smaller font if it wraps and runs too tall. Otherwise the pieces
 * are placed one after another, each starting from where the previous one ended, and painted
 * singly in the widget's own font. Rectangles are in the widget's coordinates throughout.
 */
#include "controls/CaptionLayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

namespace CaptionLayout {

namespace {

const QRegularExpression& gap()
{
    // A single ordinary space is no gap, so words stay together; one ideographic space is enough,
    // along with any ordinary spaces around it.
    static const QRegularExpression re(QStringLiteral("[ \u3000]*\u3000[ \u3000]*| {2,}"));
    return re;
}

} // namespace

QStringList pieces(const QString& caption)
{
    QStringList out = caption.split(gap(), Qt::SkipEmptyParts);
    return out;
}

QList<Piece> layout(const QString& caption, const QFont& font, const QRect& rect, const QList<QRect>& covers, bool wrap)
{
    const QFontMetrics fm(font);
    const int lineHeight = fm.height();
    const int spacing = fm.horizontalAdvance(QLatin1Char(' '));
    // A control counts as covering a gap when it starts at most this far before the gap.
    const int tolerance = fm.averageCharWidth();
    // Finds the leftmost control on the text line at y that starts no further left than x less the
    // tolerance, so controls already passed are ignored.
    auto coverAfter = [&](int x, int y) -> const QRect* {
        const QRect line(rect.left(), y, rect.width(), lineHeight);
        const QRect* cover = nullptr;
        for (const QRect& c : covers)
            if (c.intersects(line) && c.left() >= x - tolerance && (!cover || c.left() < cover->left()))
                cover = &c;
        return cover;
    };

    QList<Piece> out;
    int x = rect.left();
    int y = rect.top();
    const QStringList texts = pieces(caption);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int width = fm.horizontalAdvance(texts[i]);
        if (i > 0) {
            const QRect* cover = coverAfter(x, y);
            if (!cover && wrap) {
                x = rect.left();
                y += lineHeight;
                cover = coverAfter(x, y);
            }
            // QRect::right() is the last pixel inside, hence the + 1: a cover at left 40, 60 wide,
            // has right() 99, and with a spacing of 4 the piece starts at 104.
            x = cover ? cover->right() + 1 + spacing : x + 2 * spacing;
        }
        // Keep the piece on the lines and clear of the controls over it; the first piece of a
        // caption stays where it begins. A control's outer edge may touch a piece.
        for (int guard = 0; guard < 64; ++guard) {
            // The test against the left edge keeps a piece wider than the whole line from wrapping
            // again and again.
            if (wrap && x > rect.left() && x + width > rect.right() + 1) {
                x = rect.left();
                y += lineHeight;
                continue;
            }
            const QRect box(x, y, width, lineHeight);
            const QRect* hit = nullptr;
            for (const QRect& c : covers)
                if (c.adjusted(0, 2, 0, -2).intersects(box))
                    hit = &c;
            if (!hit || i == 0)
                break;
            x = hit->right() + 1 + spacing;
            if (!wrap)
                break;
        }
        out.append({texts[i], QPoint(x, y)});
        x += width;
    }
    return out;
}

QList<QRect> coveringSiblings(const QWidget* widget)
{
    QList<QRect> out;
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return out;
    bool above = false;
    for (const QObject* child : parent->children()) {
        // Qt keeps children in stacking order, so only those listed after the widget lie above it.
        if (child == widget) {
            above = true;
            continue;
        }
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (!above || !sibling || sibling->isHidden() || sibling->isWindow())
            continue;
        const QRect r = sibling->geometry();
        if (r.intersects(widget->geometry()))
            out.append(r.translated(-widget->pos()));
    }
    return out;
}

QFont fittingFont(const QFont& font, const QRect& rect, int flags, const QString& caption)
{
    if (!(flags & Qt::TextWordWrap))
        return font;
    QFont f = font;
    int size = QFontInfo(font).pixelSize();
    // The last line's leading below the glyphs may run a little past the bottom.
    const int room = rect.height() + 2;
    // Shrinks one pixel at a time and stops at 9, even if the text is still too tall; a font
    // already that small is returned unchanged.
    while (size > 9 && QFontMetrics(f).boundingRect(rect, flags, caption).height() > room) {
        f.setPixelSize(--size);
    }
    return f;
}

void draw(QPainter& painter, const QWidget* widget, const QRect& rect, int flags, const QString& caption)
{
    const QList<QRect> covers = coveringSiblings(widget);
    if (covers.isEmpty() || pieces(caption).size() < 2) {
        painter.setFont(fittingFont(widget->font(), rect, flags, caption));
        painter.drawText(rect, flags, caption);
        return;
    }
    painter.setFont(widget->font());
    const int lineHeight = painter.fontMetrics().height();
    const bool wrap = flags & Qt::TextWordWrap;
    // A one-line caption keeps its vertical placement.
    const QRect lineRect =
        wrap ? rect : QRect(rect.left(), rect.center().y() - lineHeight / 2, rect.width(), lineHeight);
    for (const Piece& piece : layout(caption, widget->font(), lineRect, covers, wrap))
        painter.drawText(QRect(piece.at, QSize(rect.right() + 1 - piece.at.x(), lineHeight)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, piece.text);
}

} // namespace CaptionLayout
