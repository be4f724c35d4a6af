#pragma once

#include "formats/IniRecords.h"

#include <QByteArray>

// The settings file's bytes: the records one after another, little-endian, no header, padding
// or checksum. A text is a 16-bit byte count and that many CP932 bytes.
namespace IniCodec {

QByteArray encode(const IniData& data);

// Reads every field in file order. A file that ends early reads its missing fields as 0 and
// empty texts (a field cut off by the end counts as missing). The count before the cell table
// is read and ignored: exactly BoardSize::CellCount (120) entries are always read.
// `truncated`, when given, tells whether the file ended before its last field.
IniData decode(const QByteArray& bytes, bool* truncated = nullptr);

// Longest text a field can hold, in CP932 bytes; longer texts are cut there.
inline constexpr int MaxTextBytes = 0xFFFF;
// The text fields of a file.
inline constexpr int TextCount = 17;
// The length of a file whose texts are all empty: every field, each text only its byte count.
inline constexpr int EmptyTextsLength = 958;

} // namespace IniCodec
