#pragma once

// The one splitter of the CSV files the program and hy3tool read (fare tables, GTFS tables,
// announcement files), one field at a time, from any source of characters: bytes or UTF-16 units.
// A field that starts with a double quote runs to its closing quote, "" inside it standing for
// one quote and line breaks kept; any other field runs to the next comma or line end (LF, CR LF
// or a lone CR). What a format makes of the fields (blank lines, column counts, size caps, its
// encoding, what it refuses and how it says so) is the format's own.
namespace CsvField {

enum class End {
    Comma,      // a comma followed the field (read): another field of the record comes
    Line,       // a line end followed it (read): the record ends
    Input,      // the input ended
    Unclosed,   // a quoted field was never closed
    AfterQuote, // something else followed the closing quote (not read)
};

struct Rules
{
    // Characters that may stand between a closing quote and what follows it; none when null.
    bool (*blank)(int c) = nullptr;
    // Whether LF, CR LF and a lone CR end the record; false for a line already cut from its file,
    // whose CR is an ordinary character.
    bool lineEnds = true;
};

// Reads one field from `in`, which gives the next character with peek() and get() (an int, -1 at
// the end of the input); `keep(c)` receives each character of the field's value in order.
template <typename Input, typename Keep> End read(Input& in, Keep&& keep, const Rules& rules = {})
{
    const auto endsLine = [&](int c) { return rules.lineEnds && (c == '\n' || c == '\r'); };
    if (in.peek() == '"') {
        in.get();
        while (true) {
            const int c = in.get();
            if (c < 0)
                return End::Unclosed;
            if (c == '"') {
                if (in.peek() != '"')
                    break;
                in.get();
            }
            keep(c);
        }
        while (rules.blank && in.peek() >= 0 && rules.blank(in.peek()))
            in.get();
        const int after = in.peek();
        if (after >= 0 && after != ',' && !endsLine(after))
            return End::AfterQuote;
    }
    while (true) {
        const int c = in.get();
        if (c < 0)
            return End::Input;
        if (c == ',')
            return End::Comma;
        if (endsLine(c)) {
            if (c == '\r' && in.peek() == '\n')
                in.get();
            return End::Line;
        }
        keep(c);
    }
}

} // namespace CsvField
