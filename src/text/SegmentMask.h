#pragma once

#include <QChar>

#include <cstdint>

// Which of the seven segments a character lights. Bit 0 is the top segment, then clockwise:
// 1 upper right, 2 lower right, 3 bottom, 4 lower left, 5 upper left, and bit 6 the middle bar.
// "8" lights all seven; every other character lights a subset, and a character the display
// cannot show lights nothing (it still takes its digit position).
namespace SegmentMask {

enum Segment : uint8_t {
    A = 1 << 0, // top
    B = 1 << 1, // upper right
    C = 1 << 2, // lower right
    D = 1 << 3, // bottom
    E = 1 << 4, // lower left
    F = 1 << 5, // upper left
    G = 1 << 6, // middle
};

constexpr int SegmentCount = 7;
constexpr uint8_t All = 0x7F;

uint8_t forChar(QChar ch);

} // namespace SegmentMask
