#pragma once

#include <QString>

#include <cstdint>
#include <variant>

// The value a fare cell shows, kept exactly as the host wrote it: empty, a 16-bit or 32-bit
// integer, a double, or a text.
using DigitValue = std::variant<std::monostate, int16_t, int32_t, double, QString>;

// How a cell's value becomes the characters it shows, apart from any drawing.
namespace DigitText {

// The value's plain text form: integers in decimal, a double with up to 15 significant digits
// and no trailing ".0" (9.0 gives "9"), a text as it is, empty for the empty value.
QString toText(const DigitValue& value);

// The characters shown in a cell of `keta` positions, right-aligned by the caller:
// the zero rule of `zeroMode`, leading zeros up to `fillZero` digits, `shift` trailing
// spaces, and the last `keta` characters of the result. Any stored values are accepted,
// including ones the cell's setters would have corrected.
QString displayText(const DigitValue& value, int16_t zeroMode, int16_t fillZero, int16_t shift, int16_t keta);

} // namespace DigitText
