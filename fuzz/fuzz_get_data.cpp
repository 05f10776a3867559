// Any record, mode and channel code: each channel gets a consistent, in-bounds
// share of the record.
#include "link/ScopeLink.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const int codePlusOne = static_cast<std::int8_t>(data[1]);
    const std::vector<std::uint8_t> record(data + 2, data + size);
    orv::TChannelData ch[4];
    orv::GetData(mode, codePlusOne, static_cast<int>(record.size()), record.data(), ch[0], ch[1], ch[2], ch[3]);
    std::size_t total = 0;
    for (const auto& c : ch) {
        if (c.DataLen != c.Data.size())
            std::abort();
        total += c.Data.size();
    }
    if (total > record.size())
        std::abort();
    return 0;
}
