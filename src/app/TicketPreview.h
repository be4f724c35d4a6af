#pragma once

#include <QImage>
#include <QWidget>

// The console's ticket preview picture picSeirikenPrev: a white, borderless picture that keeps
// what is drawn on it in an image of its own size, so its drawing survives being covered and can
// be read back (the copy menu puts it on the clipboard). Painting only shows that image.
class TicketPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TicketPreview(QWidget* parent = nullptr);

    // The drawing; the ticket is drawn into it, then update() shows it.
    QImage& picture() { return m_picture; }
    const QImage& picture() const { return m_picture; }

    // Clears the drawing to the white background.
    void clear();

signals:
    // A mouse button went down on the picture, at that place on the screen.
    void mouseDown(Qt::MouseButton button, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};
