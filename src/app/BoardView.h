#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// How the panel lays itself out in each of its views, in the board's own pixels (the described
// board is 1018 x 305), and how a full-screen board fits a screen. No window here.
namespace BoardView {

enum class View {
    Board, // the described board: fare cells and labels only, strip and clock hidden
    Strip  // the stop-name strip on the left of the board and the two clock cells on show
};

// The strip view's left column: a margin, the strip, and the housing's black around it.
inline constexpr int StripMargin = 10;
inline constexpr int StripHousingPad = 6;
inline constexpr int StripWidth = 35;
inline constexpr int StripHeight = 192;
inline constexpr int StripColumn = StripMargin + StripWidth + StripHousingPad;

// The panel's size in the view, unscaled.
QSize panelSize(View view);
// Where the board's own top-left corner (the origin of the fare cells' places) lies.
QPoint boardOrigin(View view);
// The stop-name strip: in the strip view in its column, centred in the height; on the board its
// laid-out hidden place above the window.
QRect stripRect(View view);
// The housing drawn around the strip in the strip view.
QRect stripHousing();

// A rectangle of the unscaled panel on a panel drawn `scale` times as large from `origin`: the
// edges are rounded, so neighbours stay neighbours.
QRect scaled(const QRect& rect, qreal scale, QPointF origin = {});

// The largest scale at which `content` fits into `screen`, and where it then starts so that it
// is centred (the margins around it stay black).
struct Fit
{
    qreal scale = 1.0;
    QPointF origin;
};
Fit fit(QSize content, QSize screen);

// Zoom factors the board offers: 1 to 4 in steps of a quarter.
inline constexpr qreal MinZoom = 1.0;
inline constexpr qreal MaxZoom = 4.0;
inline constexpr qreal ZoomStep = 0.25;
bool isZoom(qreal factor);
// A factor as written on the command line ("2", "1.25", "1,5" is refused); nothing when it is
// not one of the steps.
std::optional<qreal> parseZoom(const QString& text);
// A factor as the menu and the choices file write it: "1", "1.25", "2".
QString zoomText(qreal factor);

// View names on the command line and in the choices file.
QString viewName(View view);
std::optional<View> parseView(const QString& name);

} // namespace BoardView
