/*
 * Shows an image that other code draws into through picture(); painting copies it to the screen,
 * resizing carries it over into a new one, and mouse presses go out as a signal with screen
 * coordinates.
 */
#include "app/TicketPreview.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QImage whiteImage(QSize size)
{
    // At least 1 x 1, since a painter cannot work on an empty image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TicketPreview::TicketPreview(QWidget* parent) : QWidget(parent), m_picture(whiteImage(size()))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TicketPreview::clear()
{
    m_picture.fill(Qt::white);
    update();
}

void TicketPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void TicketPreview::resizeEvent(QResizeEvent* event)
{
    // A new size keeps what was drawn at the top-left; the new part is white.
    if (m_picture.size() == event->size())
        return;
    QImage resized = whiteImage(event->size());
    QPainter painter(&resized);
    painter.drawImage(0, 0, m_picture);
    // The painter must let go of the image before it is shared with m_picture.
    painter.end();
    m_picture = resized;
}

void TicketPreview::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->button(), event->globalPosition().toPoint());
    event->accept();
}
