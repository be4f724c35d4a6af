// Any bytes given as a ticket plug-in must be refused or parsed without fault, and a parsed
// plug-in must report itself within the ranges the host relies on.
#include "formats/TicketPlugin.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto plugin = TicketPlugin::parse(input);
    if (!plugin)
        return 0;
    const PlgInfo info = plugin->info();
    if (info[PlgInfo::Width] < 1 || info[PlgInfo::Height] < 1 || info[PlgInfo::Width] > 1000 ||
        info[PlgInfo::Height] > 1000 || info[PlgInfo::FirstStop] > info[PlgInfo::LastStop])
        std::abort();
    return 0;
}
