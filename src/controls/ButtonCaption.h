#pragma once

#include <QRect>

class QAbstractButton;
class QPainter;

// Captions of the dialog's buttons, check boxes and option buttons break over several lines
// when the control is tall enough for two, as the captions were written for that; a one-line
// control keeps its caption on one line.
namespace ButtonCaption {

// The text flags for a caption drawn into `rect` of `button`, with the given alignment.
int flags(const QAbstractButton* button, const QRect& rect, int alignment);

// Draws the caption of `button` into `rect`, greyed while the button is disabled.
void draw(QPainter& painter, const QAbstractButton* button, const QRect& rect, int alignment);

} // namespace ButtonCaption
