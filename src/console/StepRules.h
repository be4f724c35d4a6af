#pragma once

#include "console/ConsoleOptions.h"
#include "text/BoardSize.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

// Stepping one stop back or forward, apart from any window.
namespace StepRules {

inline constexpr int Back = 0;
inline constexpr int Forward = 1;

// The current stop after a step (index 0 back, 1 forward), or nothing when the step is not
// possible: back at the first stop, forward at the last (DataCount - 1), or no route set.
std::optional<int16_t> target(int index, int16_t curIndex, int16_t dataCount, bool routeSet);

// The stepping sound for the stop moved to, given its fares (fares[i - 1] is Fare(i)): the one
// sound with "always", otherwise the sound for the value 1, 2 or 3 in the chosen fare column.
// Nothing for any other value or a column outside 1 to 150. The file may be empty (no sound
// chosen); playing an empty file plays nothing.
std::optional<QString> sound(const ConsoleOptions& options, std::span<const int16_t, BoardSize::FareCount> fares);

} // namespace StepRules
