#include "widgets/DegitLayer.h"

#include "widgets/M_Degit.h"

#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

DegitLayer::DegitLayer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DegitLayer"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
}

void DegitLayer::addCell(M_Degit* cell)
{
    m_cells.push_back(cell);
    cell->installEventFilter(this);
    cell->setPaintLayer(this);
    updateMask();
    update(cell->geometry());
}

void DegitLayer::cellChanged(const M_Degit* cell)
{
    if (!cell->isHidden())
        update(cell->geometry());
}

void DegitLayer::updateMask()
{
    // Row by row, left to right, as the board lays its cells out: each rectangle is then
    // appended to the region rather than merged into it.
    QRegion shown;
    for (const M_Degit* cell : m_cells)
        if (!cell->isHidden())
            shown += cell->geometry();
    // An empty mask would mean no mask at all: a layer without a shown cell hides instead.
    if (shown.isEmpty()) {
        hide();
        return;
    }
    setMask(shown);
    if (isHidden())
        show();
}

bool DegitLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    auto* cell = static_cast<M_Degit*>(watched);
    switch (event->type()) {
    case QEvent::Move:
        updateMask();
        update(QRect(static_cast<QMoveEvent*>(event)->oldPos(), cell->size()));
        update(cell->geometry());
        break;
    case QEvent::Resize:
        updateMask();
        update(QRect(cell->pos(), static_cast<QResizeEvent*>(event)->oldSize()));
        update(cell->geometry());
        break;
    case QEvent::Show:
    case QEvent::Hide:
        updateMask();
        update(cell->geometry());
        break;
    default:
        break;
    }
    return false;
}

void DegitLayer::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect bounds = event->region().boundingRect();
    for (M_Degit* cell : m_cells) {
        if (cell->isHidden())
            continue;
        const QRect place = cell->geometry();
        if (place.intersects(bounds))
            cell->drawPicture(p, place.topLeft());
    }
}
