#include "app/WindowShape.h"

#include <cmath>

namespace WindowShape {

QRegion roundRect(const QRect& rect, int ellipseW, int ellipseH)
{
    const double rx = ellipseW / 2.0;
    const double ry = ellipseH / 2.0;
    QRegion region;
    for (int row = 0; row < rect.height(); ++row) {
        // Rows within a corner lose the columns that the ellipse cuts at the row's outer edge,
        // so even the smallest ellipse (2 x 2) takes off the corner pixel.
        const int fromEdge = std::min(row, rect.height() - 1 - row);
        int inset = 0;
        if (fromEdge < ry) {
            const double d = (ry - fromEdge) / ry;
            inset = int(std::ceil(rx - rx * std::sqrt(std::max(0.0, 1.0 - d * d)) - 1e-9));
        }
        const int width = rect.width() - 2 * inset;
        if (width > 0)
            region += QRect(rect.left() + inset, rect.top() + row, width, 1);
    }
    return region;
}

bool startsDrag(Qt::MouseButton button, bool onOwnSurface)
{
    return button == Qt::LeftButton && onOwnSurface;
}

} // namespace WindowShape
