/*
 * Decides where a step lands and which sound goes with it, from the passed values alone.
 * ConsoleCore::step calls target first, then sound with the fares of the new stop.
 */
#include "console/StepRules.h"

namespace StepRules {

std::optional<int16_t> target(int index, int16_t curIndex, int16_t dataCount, bool routeSet)
{
    if (!routeSet)
        return std::nullopt;
    if (index == Back) {
        if (curIndex <= 0)
            return std::nullopt;
        return int16_t(curIndex - 1);
    }
    if (index == Forward) {
        // With 10 records the stops run from 0 to 9, so a forward step from 9 is refused.
        if (curIndex >= dataCount - 1)
            return std::nullopt;
        return int16_t(curIndex + 1);
    }
    return std::nullopt;
}

std::optional<QString> sound(const ConsoleOptions& options, std::span<const int16_t, BoardSize::FareCount> fares)
{
    if (options.stepSoundAlways)
        return options.stepSounds[0];
    const int column = options.stepSoundColumn;
    if (column < 1 || column > int(fares.size()))
        return std::nullopt;
    const int16_t v = fares[size_t(column - 1)];
    // The value is used directly as the index, so this range also keeps it inside the four sounds.
    if (v >= 1 && v <= 3)
        return options.stepSounds[size_t(v)];
    return std::nullopt;
}

} // namespace StepRules
