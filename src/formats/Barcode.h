#pragma once

#include <QString>

#include <vector>

// Barcodes printed on numbered tickets. A symbol is a run of elements that alternate bar,
// space, bar, ... starting with a bar; each element is a width in modules.
namespace Barcode {

enum class Kind { Itf, Nw7 };

// Interleaved 2 of 5 over digits only; an odd number of digits gets a leading 0. Empty for
// anything that is not all digits, or for no digits at all.
std::vector<int> encodeItf(const QString& digits, int wideModules = 3);

// NW-7 (Codabar) over 0-9 - $ : / . +, framed by the start and stop characters (A to D).
// Empty for a character NW-7 cannot carry or for a bad start or stop.
std::vector<int> encodeNw7(const QString& data, QChar start = u'A', QChar stop = u'A', int wideModules = 3);

int totalModules(const std::vector<int>& elements);

} // namespace Barcode
