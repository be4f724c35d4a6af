#pragma once
// Counts the paint events its widgets receive, so a benchmark can check that the painting it
// measures really happened.
#include <QEvent>
#include <QObject>

class PaintCounter : public QObject
{
public:
    long count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};
