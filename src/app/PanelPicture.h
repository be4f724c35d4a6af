#pragma once

#include <QColor>
#include <QImage>

// The built-in panel picture: the board's face that the fare cells and ticket labels lie on.
namespace PanelPicture {

inline constexpr int Width = 1017;
inline constexpr int Height = 304;

inline const QColor Surround{222, 231, 214};
inline const QColor Board{0, 0, 0};
inline const QColor Plate{132, 132, 132};
inline const QColor Separator{214, 214, 214};
inline const QColor UnlitSegment{108, 108, 108};

// A 1017 x 304 picture: a pale grey-green surround around a black board with rounded corners;
// seven rows, each a black strip for the ticket labels above a row of grey plates printed with
// an unlit 8888 exactly where the fare cells sit, the plates parted by thin light lines. With a
// `scale`, the same picture drawn that many times as large, at full resolution.
QImage builtIn(qreal scale = 1.0);

} // namespace PanelPicture
