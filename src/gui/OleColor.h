#pragma once

#include <QColor>

#include <cstdint>

// Colours are kept as 32-bit 0x00BBGGRR values, as the settings file stores them.
namespace OleColor {

inline QColor toQColor(uint32_t ole)
{
    return QColor(int(ole & 0xFF), int((ole >> 8) & 0xFF), int((ole >> 16) & 0xFF));
}

inline uint32_t fromQColor(const QColor& color)
{
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

} // namespace OleColor
