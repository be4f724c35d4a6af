#pragma once

#include <QScrollBar>

// A scroll bar whose value falls from the left end to the right end (a range such as 2000 at the
// left and 1 at the right). Inside, the bar runs over the negated values, so the arrows, the
// page clicks, the wheel and the thumb all agree with the picture. Use value(), setValue(),
// setEnds() and changed() of this class; the base class's own value is the negated one.
class ReversedScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ReversedScrollBar(QWidget* parent = nullptr);

    // The values at the two ends; `left` must not be below `right`.
    void setEnds(int left, int right);
    int leftEnd() const { return -QScrollBar::minimum(); }
    int rightEnd() const { return -QScrollBar::maximum(); }

    int value() const { return -QScrollBar::value(); }
    void setValue(int value) { QScrollBar::setValue(-value); }

signals:
    // The value changed, by the user or by setValue().
    void changed(int value);
};
