/*
 * Runs the base bar on negated values: ends 2000 and 1 become -2000 and -1.
 */
#include "app/ReversedScrollBar.h"

ReversedScrollBar::ReversedScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    connect(this, &QScrollBar::valueChanged, this, [this](int negated) { emit changed(-negated); });
}

void ReversedScrollBar::setEnds(int left, int right)
{
    QScrollBar::setRange(-left, -right);
}
