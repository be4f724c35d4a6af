#pragma once

#include "text/BoardSize.h"

#include <QRect>

#include <array>

// Where the fare cells and the ticket-number labels sit on the panel, in pixels from the
// window's top-left corner. Cell i and label i (1 to 120) belong to ticket number i: row
// (i - 1) / 18, column (i - 1) % 18; the seventh row holds cells 109 to 120 in columns 0 to 11.
namespace PanelLayout {

inline constexpr int Columns = 18;
inline constexpr int Rows = 7;

inline constexpr std::array<int, Columns> CellLeft = {19,  75,  128, 183, 237, 291, 345, 400, 454,
                                                      509, 563, 617, 672, 726, 781, 835, 889, 944};
inline constexpr std::array<int, Rows> CellTop = {38, 76, 113, 150, 188, 224, 262};
inline constexpr int CellWidth = 52;
inline constexpr int CellHeight = 20;

inline constexpr std::array<int, Columns> LabelLeft = {21,  75,  128, 183, 237, 291, 345, 400, 454,
                                                       509, 563, 617, 672, 726, 781, 835, 889, 944};
inline constexpr std::array<int, Rows> LabelTop = {23, 60, 98, 134, 172, 209, 246};
inline constexpr int LabelWidth = 52;
inline constexpr int LabelHeight = 16;

// Cells in a row: 18 in rows 0 to 5, 12 in row 6.
int cellsInRow(int row);

// Fare cell i (1 to 120).
QRect cellRect(int i);
// Ticket-number label i (1 to 120).
QRect labelRect(int i);

} // namespace PanelLayout
