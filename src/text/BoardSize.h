#pragma once

// The size of the fare board, shared by every floor: one fare cell per ticket number, Degit(1) to
// Degit(CellCount), cell i showing the fare Fare(i). Tables indexed by cell number also keep a
// slot 0 (the hidden Degit(0), the label lblSeiriNum(0)) and so hold CellCount + 1 entries.
namespace BoardSize {

inline constexpr int CellCount = 120;
// Fares per stop in a fare file, Fare(1) to Fare(FareCount): those beyond the cells can still be
// shown as an information digit or choose the stepping sound.
inline constexpr int FareCount = 150;

} // namespace BoardSize
