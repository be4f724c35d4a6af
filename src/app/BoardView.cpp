/*
 * Computes the panel's geometry for both views, and the scaling, zoom factors and view names that
 * go with it, as pure functions without shared state. Places are worked out in unscaled board
 * pixels; the painting code then maps them through scaled() with a scale and origin, such as those
 * fit() returns.
 */
#include "app/BoardView.h"

#include <QLocale>

#include <cmath>

namespace BoardView {

namespace {
constexpr QSize BoardSize(1018, 305);
}

QSize panelSize(View view)
{
    // The strip view is 10 + 35 + 6 = 51 pixels wider: 1069 x 305.
    return view == View::Strip ? BoardSize + QSize(StripColumn, 0) : BoardSize;
}

QPoint boardOrigin(View view)
{
    return view == View::Strip ? QPoint(StripColumn, 0) : QPoint(0, 0);
}

QRect stripRect(View view)
{
    // Integer division puts the top at (305 - 192) / 2 = 56.
    if (view == View::Strip)
        return QRect(StripMargin, (BoardSize.height() - StripHeight) / 2, StripWidth, StripHeight);
    return QRect(2, -179, StripWidth, StripHeight);
}

QRect stripHousing()
{
    const QRect strip = stripRect(View::Strip);
    // As high as the board's own black face, which starts 9 pixels from the top and bottom.
    return QRect(strip.left() - StripHousingPad, 9, strip.width() + 2 * StripHousingPad, BoardSize.height() - 18);
}

QRect scaled(const QRect& rect, qreal scale, QPointF origin)
{
    const int left = int(std::lround(origin.x() + rect.left() * scale));
    const int top = int(std::lround(origin.y() + rect.top() * scale));
    // The far edge is rounded itself, not the width. At scale 1.25, left 2 and width 3 give edges
    // 2.5 and 6.25, so 3 and 6, and a neighbour starting at 5 also lands on 6. Rounding the width
    // 3.75 to 4 would overlap it by a pixel.
    const int right = int(std::lround(origin.x() + (rect.left() + rect.width()) * scale));
    const int bottom = int(std::lround(origin.y() + (rect.top() + rect.height()) * scale));
    return QRect(left, top, right - left, bottom - top);
}

Fit fit(QSize content, QSize screen)
{
    if (content.isEmpty() || screen.isEmpty())
        return {};
    // The tighter side decides: 1018 x 305 on 1920 x 1080 gives about 1.886 from the width,
    // leaving about 252 pixels above and below.
    const qreal scale = std::min(qreal(screen.width()) / content.width(), qreal(screen.height()) / content.height());
    return {scale,
            QPointF((screen.width() - content.width() * scale) / 2, (screen.height() - content.height() * scale) / 2)};
}

bool isZoom(qreal factor)
{
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(factor >= MinZoom && factor <= MaxZoom))
        return false;
    const qreal steps = (factor - MinZoom) / ZoomStep;
    // 1.75 is 3 steps and passes; 1.3 is 1.2 steps and fails. The tolerance only absorbs
    // floating-point error.
    return std::abs(steps - std::round(steps)) < 1e-9;
}

std::optional<qreal> parseZoom(const QString& text)
{
    bool ok = false;
    const qreal factor = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !isZoom(factor))
        return std::nullopt;
    return factor;
}

QString zoomText(qreal factor)
{
    return QLocale::c().toString(factor, 'g', 4);
}

QString viewName(View view)
{
    return view == View::Strip ? QStringLiteral("strip") : QStringLiteral("board");
}

std::optional<View> parseView(const QString& name)
{
    if (name == QLatin1String("strip"))
        return View::Strip;
    if (name == QLatin1String("board"))
        return View::Board;
    return std::nullopt;
}

} // namespace BoardView
