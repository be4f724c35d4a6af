/*
 * Turns text into lists of element widths for two barcode symbologies. Each encoder checks its
 * input, looks up a pattern of 0s and 1s per character and writes 1 module for a 0 and wideModules
 * for a 1. The lists carry no colours: bar or space follows from the position alone, so an element
 * left out or added would swap the two for the rest of the symbol.
 */
#include "formats/Barcode.h"

#include <array>
#include <numeric>

namespace Barcode {

namespace {

// Narrow (0) and wide (1) elements of each digit in Interleaved 2 of 5.
constexpr std::array<const char*, 10> ItfDigits{"00110", "10001", "01001", "11000", "00101",
                                                "10100", "01100", "00011", "10010", "01010"};

struct Nw7Char
{
    char ch;
    const char* elements; // bar, space, bar, space, bar, space, bar
};

constexpr std::array<Nw7Char, 20> Nw7Table{{
    {'0', "0000011"}, {'1', "0000110"}, {'2', "0001001"}, {'3', "1100000"}, {'4', "0010010"},
    {'5', "1000010"}, {'6', "0100001"}, {'7', "0100100"}, {'8', "0110000"}, {'9', "1001000"},
    {'-', "0001100"}, {'$', "0011000"}, {':', "1000101"}, {'/', "1010001"}, {'.', "1010100"},
    {'+', "0010101"}, {'A', "0011010"}, {'B', "0101001"}, {'C', "0001011"}, {'D', "0001110"},
}};

const char* nw7Elements(QChar c)
{
    for (const Nw7Char& entry : Nw7Table) {
        if (c == QLatin1Char(entry.ch))
            return entry.elements;
    }
    return nullptr;
}

bool isNw7Frame(QChar c)
{
    return c == u'A' || c == u'B' || c == u'C' || c == u'D';
}

} // namespace

std::vector<int> encodeItf(const QString& digits, int wideModules)
{
    if (digits.isEmpty())
        return {};
    // Besides refusing other characters, this keeps the later subtraction of '0' within the ten
    // entries of ItfDigits.
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return {};
    }
    // Digits are encoded in pairs, so "123" becomes "0123".
    const QString even = digits.size() % 2 ? QStringLiteral("0") + digits : digits;
    std::vector<int> out{1, 1, 1, 1}; // start: narrow bar, space, bar, space
    for (qsizetype i = 0; i < even.size(); i += 2) {
        const char* bars = ItfDigits[even[i].unicode() - '0'];
        const char* spaces = ItfDigits[even[i + 1].unicode() - '0'];
        // The first digit of a pair sets the bars and the second the spaces between them. With 3
        // wide modules, "12" gives 3 1 1 3 1 1 1 1 3 3.
        for (int k = 0; k < 5; ++k) {
            out.push_back(bars[k] == '1' ? wideModules : 1);
            out.push_back(spaces[k] == '1' ? wideModules : 1);
        }
    }
    out.insert(out.end(), {wideModules, 1, 1}); // stop: wide bar, space, narrow bar
    return out;
}

std::vector<int> encodeNw7(const QString& data, QChar start, QChar stop, int wideModules)
{
    if (!isNw7Frame(start) || !isNw7Frame(stop))
        return {};
    const QString all = QString(start) + data + QString(stop);
    std::vector<int> out;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        // A to D are in the table and would encode without complaint, so they are refused here
        // anywhere but at the two ends.
        if (i > 0 && i < all.size() - 1 && isNw7Frame(c))
            return {};
        const char* elements = nw7Elements(c);
        if (!elements)
            return {};
        // A character starts and ends with a bar, so the gap between two of them has to be a space
        // of its own.
        if (i > 0)
            out.push_back(1); // the narrow gap between characters
        for (int k = 0; k < 7; ++k)
            out.push_back(elements[k] == '1' ? wideModules : 1);
    }
    return out;
}

int totalModules(const std::vector<int>& elements)
{
    // An empty list, the encoders' sign of refusal, gives 0; "12" in Interleaved 2 of 5 gives 4 +
    // 18 + 5 = 27.
    return std::accumulate(elements.begin(), elements.end(), 0);
}

} // namespace Barcode
