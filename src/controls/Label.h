#pragma once

#include <QLabel>

// A label of the dialog. A wrapped caption too long for the label's height with the stand-in
// face is drawn a little smaller rather than cut off; a caption with gaps for controls laid
// over it is laid out around them (CaptionLayout).
class Label : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
