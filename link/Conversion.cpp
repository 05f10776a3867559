// Raw 8-bit sample -> volts at the input, through the calibration of the
// channel's confirmed range.
#include "link/ScopeLink.h"
#include "link/ScopeTables.h"

namespace orv {

namespace {
// Position of `value` in an ascending table by exact comparison, or -1.
template <std::size_t N>
int findRange(const std::array<double, N>& table, double value)
{
    int lo = 0;
    int hi = static_cast<int>(N) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (table[mid] == value)
            return mid;
        if (table[mid] < value)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}
} // namespace

double ScopeLink::GetRealValue(int channel, std::uint8_t raw) const
{
    if (channel < 1 || channel > 4)
        return 0.0;
    const double R = CurrentchannelDividers[channel].ChannelValue;
    const double x = (static_cast<double>(raw) - 128.0) / 128.0 * R;
    if (sevenRange()) {
        const int k = findRange(AchannelDividersZefa, R);
        if (k < 0)
            return x; // a range of the other family: uncalibrated
        const TCalibration& c = CalibrValues[channel][k];
        return x < 0 ? x * c.M + c.B : x * c.P + c.B;
    }
    const int k = findRange(AchannelDividers, R);
    if (k < 0)
        return 0.0;
    const TCalibration& c = CalibrValues[channel][k];
    return x * c.M + c.B;
}

} // namespace orv
