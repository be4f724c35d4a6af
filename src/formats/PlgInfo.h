#pragma once

#include <array>
#include <cstdint>

// What a ticket plug-in reports of itself: fourteen 32-bit fields, all 0 until a valid
// plug-in fills them.
struct PlgInfo
{
    enum Field {
        Unused = 0,
        Width,
        Height,
        PrintsDate,
        PrintsTime,
        PrintsRoute,
        PrintsStopName,
        PrintsBarcode,
        BarcodeCount,
        MaxRoute,
        RouteScheme, // 1 serial numbering, 2 route number plus round-trip flag
        FirstStop,
        LastStop,
        CompanyCount,
        FieldCount
    };

    std::array<int32_t, FieldCount> value{};

    int32_t operator[](Field f) const { return value[f]; }
    int32_t& operator[](Field f) { return value[f]; }
};
