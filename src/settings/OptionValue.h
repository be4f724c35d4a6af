#pragma once

#include <cstdint>

class QAbstractButton;

// Controls as option values: a check box is 0 or 1, an option button -1 while selected and 0
// otherwise.
namespace OptionValue {

int16_t check(const QAbstractButton* box);
void setCheck(QAbstractButton* box, int16_t value);

int16_t option(const QAbstractButton* button);
// Selects (nonzero) or clears (0) an option button. Clearing the selected button leaves its
// group without a selection, which the settings load relies on between two steps.
void setOption(QAbstractButton* button, int16_t value);

} // namespace OptionValue
