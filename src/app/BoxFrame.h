#pragma once

#include <QGroupBox>
#include <QRgb>

// A group box without a caption, drawn as a filled box with a one-pixel border: the console's
// route-entry frame. It draws itself rather than through a style sheet, so that the many
// controls inside it (eight lists, each with its view and scroll bars) are drawn by the plain
// style and carry none of a style sheet's per-control caches.
class BoxFrame : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    static constexpr QRgb Fill = 0xFF000000;
    static constexpr QRgb Border = 0xFF808080;

protected:
    void paintEvent(QPaintEvent* event) override;
};
