#pragma once
// Counts the paint events its widgets receive, so a benchmark can check that the painting it
// measures really happened.
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

class PaintCounter : public QObject
{
public:
    long count = 0;
    QRegion last; // what the last paint event covered, in the watched widget's own coordinates

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            last = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};
