// Any bytes must decode without fault, and what a decode yields must survive a write and a
// second read unchanged.
#include "formats/IniCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray once = IniCodec::encode(IniCodec::decode(input));
    bool truncated = true;
    const QByteArray twice = IniCodec::encode(IniCodec::decode(once, &truncated));
    if (truncated || once != twice)
        std::abort();
    return 0;
}
