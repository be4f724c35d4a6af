#include "app/PanelPicture.h"

#include "app/PanelLayout.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

// One unlit seven-segment 8 in the 13 x 20 digit place whose top-left corner is (x, y):
// segments two pixels thick, a 9 x 16 figure centred in the place.
void drawEight(QPainter& p, int x, int y)
{
    const int l = x + 2, r = x + 10; // left and right edge columns of the figure
    const int t = y + 2, m = y + 9, b = y + 16;
    const QColor& c = PanelPicture::UnlitSegment;
    for (int sy : {t, m, b})
        p.fillRect(QRect(l + 2, sy, r - l - 3, 2), c);
    for (int sx : {l, r - 1}) {
        p.fillRect(QRect(sx, t + 2, 2, m - t - 2), c);
        p.fillRect(QRect(sx, m + 2, 2, b - m - 2), c);
    }
}

} // namespace

namespace PanelPicture {

QImage builtIn(qreal scale)
{
    using namespace PanelLayout;
    QImage image(int(std::ceil(Width * scale)), int(std::ceil(Height * scale)), QImage::Format_RGB32);
    image.fill(Surround);

    QPainter p(&image);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Board);
    p.drawRoundedRect(QRectF(6, 9, Width - 12, Height - 18), 10, 10);
    p.setRenderHint(QPainter::Antialiasing, false);

    for (int row = 0; row < Rows; ++row) {
        const int n = cellsInRow(row);
        const int top = CellTop[size_t(row)];
        const int left = CellLeft[0];
        const int right = CellLeft[size_t(n - 1)] + CellWidth; // one past the last plate
        p.fillRect(QRect(left, top, right - left, CellHeight), Plate);
        // The light line parts two plates in the first pixel of the gap between them.
        for (int c = 1; c < n; ++c)
            p.fillRect(QRect(CellLeft[size_t(c - 1)] + CellWidth, top, 1, CellHeight), Separator);
        p.fillRect(QRect(left, top + CellHeight, right - left, 1), Separator);
        for (int c = 0; c < n; ++c)
            for (int d = 0; d < 4; ++d)
                drawEight(p, CellLeft[size_t(c)] + d * 13, top);
    }
    p.end();
    return image;
}

} // namespace PanelPicture
