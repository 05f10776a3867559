#include "simulator/SimCalibration.h"

#include "link/Frame.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orv::sim {

namespace {
std::uint64_t next(std::uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t x = state;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// Uniform in [-1, 1).
double spread(std::uint64_t& state) { return static_cast<double>(next(state) >> 11) * 0x1.0p-52 - 1.0; }

// Nominal full scale of each internal range, for sizing offsets.
double nominalFullScale(bool sevenRange, int range)
{
    static constexpr double seven[8] = {0.2, 0.5, 1.0, 2.0, 2.0, 5.0, 10.0, 20.0};
    static constexpr double six[6] = {0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
    return sevenRange ? seven[range] : six[range];
}
} // namespace

SimCalibration::SimCalibration(bool sevenRange, std::uint64_t seed) : sevenRange_(sevenRange)
{
    std::uint64_t state = seed ^ 0x0123456789ABCDEFull;
    for (int r = 0; r < rangeCount(); ++r) {
        for (int c = 0; c < 4; ++c) {
            // A few per cent of gain error and up to 1.5 % of full scale offset:
            // what an input stage with real resistors and an amplifier offset shows.
            CalEntry e;
            e.M = static_cast<float>(1.0 + 0.035 * spread(state));
            e.P = sevenRange ? static_cast<float>(e.M + 0.012 * spread(state)) : 0.0f;
            e.B = static_cast<float>(0.015 * nominalFullScale(sevenRange, r) * spread(state));
            entries_[r][c] = e;
        }
    }
}

const CalEntry& SimCalibration::entry(int channel, int range) const
{
    return entries_[std::clamp(range, 0, rangeCount() - 1)][std::clamp(channel, 1, 4) - 1];
}

std::vector<std::uint8_t> SimCalibration::encode(bool damaged) const
{
    std::vector<std::uint8_t> out;
    auto putFloat = [&](float f) { putBE32(out, std::bit_cast<std::uint32_t>(f)); };
    for (int r = 0; r < rangeCount(); ++r)
        for (int c = 0; c < 4; ++c) {
            putFloat(entries_[r][c].M);
            putFloat(entries_[r][c].B);
            if (sevenRange_)
                putFloat(entries_[r][c].P);
        }
    TCheckSum cs = MeasCheckSum(out.data(), out.size());
    if (damaged)
        cs.Lbyte = static_cast<std::uint8_t>(cs.Lbyte ^ 0x5A);
    out.push_back(cs.Hbyte);
    out.push_back(cs.Lbyte);
    return out;
}

std::uint8_t SimCalibration::rawFromVolts(int channel, int range, double fullScale, double volts) const
{
    const CalEntry& e = entry(channel, range);
    // The client computes volts = x * gain + B with x = (raw - 128) / 128 * FS and
    // the gain chosen by the sign of x; invert that.
    const double d = volts - e.B;
    double gain = e.M;
    if (sevenRange_ && d >= 0)
        gain = e.P;
    const double x = gain != 0 ? d / gain : 0.0;
    const double code = std::floor(x / fullScale * 128.0 + 0.5) + 128.0;
    return static_cast<std::uint8_t>(std::clamp(code, 0.0, 255.0));
}

} // namespace orv::sim
