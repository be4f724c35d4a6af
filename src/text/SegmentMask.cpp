#include "text/SegmentMask.h"

#include <array>

namespace SegmentMask {

namespace {

constexpr std::array<uint8_t, 10> Digits = {
    A | B | C | D | E | F,     // 0
    B | C,                     // 1
    A | B | D | E | G,         // 2
    A | B | C | D | G,         // 3
    B | C | F | G,             // 4
    A | C | D | F | G,         // 5
    A | C | D | E | F | G,     // 6
    A | B | C,                 // 7
    A | B | C | D | E | F | G, // 8
    A | B | C | D | F | G,     // 9
};

// Letters a seven-segment display can render legibly. Where only one case has a readable
// shape, both cases map to it (A and a both give the capital form, b and B the small one).
uint8_t letter(char c)
{
    switch (c) {
    case 'A':
    case 'a':
        return A | B | C | E | F | G;
    case 'B':
    case 'b':
        return C | D | E | F | G;
    case 'C':
        return A | D | E | F;
    case 'c':
        return D | E | G;
    case 'D':
    case 'd':
        return B | C | D | E | G;
    case 'E':
    case 'e':
        return A | D | E | F | G;
    case 'F':
    case 'f':
        return A | E | F | G;
    case 'G':
    case 'g':
        return A | C | D | E | F;
    case 'H':
        return B | C | E | F | G;
    case 'h':
        return C | E | F | G;
    case 'I':
        return E | F;
    case 'i':
        return E;
    case 'J':
    case 'j':
        return B | C | D | E;
    case 'L':
    case 'l':
        return D | E | F;
    case 'N':
    case 'n':
        return C | E | G;
    case 'O':
        return A | B | C | D | E | F;
    case 'o':
        return C | D | E | G;
    case 'P':
    case 'p':
        return A | B | E | F | G;
    case 'Q':
    case 'q':
        return A | B | C | F | G;
    case 'R':
    case 'r':
        return E | G;
    case 'S':
    case 's':
        return A | C | D | F | G;
    case 'T':
    case 't':
        return D | E | F | G;
    case 'U':
        return B | C | D | E | F;
    case 'u':
        return C | D | E;
    case 'Y':
    case 'y':
        return B | C | D | F | G;
    case 'Z':
    case 'z':
        return A | B | D | E | G;
    default:
        return 0;
    }
}

} // namespace

uint8_t forChar(QChar ch)
{
    // Full-width digits and signs (as typed in a Japanese text) show like their ASCII forms.
    char16_t u = ch.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        u = char16_t(u - 0xFF01 + 0x21);
    if (u == 0x2212) // minus sign
        u = '-';
    if (u >= '0' && u <= '9')
        return Digits[u - '0'];
    switch (u) {
    case '-':
        return G;
    case '_':
        return D;
    case '=':
        return D | G;
    case '[':
        return A | D | E | F;
    case ']':
        return A | B | C | D;
    case '\'':
        return F;
    case '"':
        return B | F;
    default:
        break;
    }
    if (u < 0x80)
        return letter(char(u));
    return 0;
}

} // namespace SegmentMask
