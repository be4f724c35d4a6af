#pragma once

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// Some captions leave gaps (runs of ideographic spaces, or of two or more ordinary spaces)
// where other controls are laid over them: "データの　　　  　　　　　列目の値を、..." with a
// list in each gap. The stand-in faces are wider than the ones the layout was drawn for, so
// the gaps are not kept by width: each piece after a gap starts just after the control that
// covers the gap, on its own line when the caption wraps and the control lies lower.
namespace CaptionLayout {

struct Piece
{
    QString text;
    QPoint at; // top-left of the piece's line box
};

// The caption's pieces between its gaps.
QStringList pieces(const QString& caption);

// Lays the pieces out in `rect`; `covers` are the rectangles of the controls laid over it.
QList<Piece> layout(const QString& caption, const QFont& font, const QRect& rect, const QList<QRect>& covers,
                    bool wrap);

// The rectangles, in `widget`'s coordinates, of the shown siblings above it that overlap it.
QList<QRect> coveringSiblings(const QWidget* widget);

// The font to draw a wrapped caption in `rect` with: the widget's own, or a smaller size of it
// where the caption would otherwise run past the bottom.
QFont fittingFont(const QFont& font, const QRect& rect, int flags, const QString& caption);

// Draws a caption: laid out around its covering controls when it has any, else as one text.
void draw(QPainter& painter, const QWidget* widget, const QRect& rect, int flags, const QString& caption);

} // namespace CaptionLayout
