// Measuring, reading a record in chunks, splitting it into channels, and the
// single four-channel measurement of the uninterrupted mode.
#include "link/ReplyData.h"
#include "link/ScopeLink.h"

#include <algorithm>

namespace orv {

using reply::hasData;
using reply::tooShort;

bool ScopeLink::RunMeasurement(std::uint8_t& syncStatus, std::uint8_t& ErrorType)
{
    syncStatus = 0;
    std::vector<std::uint8_t> r;
    if (!command("RM", {}, r, ErrorType, kMeasurementTimeout))
        return false;
    if (r.size() == 7)
        syncStatus = r[4]; // 1: cylinder-one synchronisation seen
    return true;
}

bool ScopeLink::GetBuffer(int start, int size, std::uint8_t& ErrorType, int& dataLen, std::vector<std::uint8_t>& data)
{
    data.clear();
    dataLen = 0;
    std::vector<std::uint8_t> p;
    putBE16(p, static_cast<std::uint32_t>(start));
    putBE16(p, static_cast<std::uint32_t>(size));
    std::vector<std::uint8_t> r;
    if (!command("GB", p, r, ErrorType, kBufferTimeout))
        return false;
    // Four echoed parameter bytes, the data, the checksum.
    if (r.size() < 11)
        return tooShort(ErrorType);
    dataLen = static_cast<int>(r.size()) - 10;
    data.assign(r.begin() + 8, r.begin() + 8 + dataLen);
    return true;
}

namespace {
void take(TChannelData& ch, const std::uint8_t* data, std::size_t first, std::size_t stride, std::size_t count)
{
    // DataLen is 16 bits wide; a record never holds more samples per channel.
    count = std::min<std::size_t>(count, 0xFFFF);
    ch.DataLen = static_cast<std::uint16_t>(count);
    ch.Data.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        ch.Data[i] = data[first + i * stride];
}
void clear(TChannelData& ch)
{
    ch.DataLen = 0;
    ch.Data.clear();
}
} // namespace

void GetData(std::uint8_t scopeMode, int channelCodePlusOne, int d, const std::uint8_t* data, TChannelData& ch1,
             TChannelData& ch2, TChannelData& ch3, TChannelData& ch4)
{
    clear(ch1);
    clear(ch2);
    clear(ch3);
    clear(ch4);
    if (d <= 0 || data == nullptr)
        return;
    const auto n = static_cast<std::size_t>(d);
    TChannelData* ch[4] = {&ch1, &ch2, &ch3, &ch4};
    if (isDistributorMode(scopeMode)) {
        // Four consecutive blocks: A, then B, C, D.
        const std::size_t block = n / 4;
        for (std::size_t k = 0; k < 4; ++k)
            take(*ch[k], data, k * block, 1, block);
        return;
    }
    switch (channelCodePlusOne) {
    case 1:
        take(ch1, data, 0, 1, n);
        break;
    case 2:
        for (std::size_t k = 0; k < 2; ++k)
            take(*ch[k], data, k, 2, n / 2);
        break;
    case 3:
    case 4:
        for (std::size_t k = 0; k < 4; ++k)
            take(*ch[k], data, k, 4, n / 4);
        break;
    default:
        break; // no layout for that code: nothing to show
    }
}

bool ScopeLink::RunOneMeasurement(double& v1, double& v2, double& v3, double& v4, std::uint8_t& ErrorType)
{
    v1 = v2 = v3 = v4 = 0.0;
    std::vector<std::uint8_t> r;
    if (!command("R1", {}, r, ErrorType, kOneMeasurementTimeout))
        return false;
    if (!hasData(r, 4))
        return tooShort(ErrorType);
    v1 = GetRealValue(1, r[4]);
    v2 = GetRealValue(2, r[5]);
    v3 = GetRealValue(3, r[6]);
    v4 = GetRealValue(4, r[7]);
    return true;
}

} // namespace orv
