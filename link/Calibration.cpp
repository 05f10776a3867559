// The calibration table the instrument hands out at connection.
//
// Data layout (C bytes): entries of big-endian single-precision numbers ordered
// by range and, within a range, by channel 1..4, then the 16-bit sum of all
// preceding bytes.  Six-range instruments (C <= 194) send M, B per entry for
// ranges 0..5; seven-range instruments send M, B, P for internal ranges 0..7,
// of which internal range 4 does not exist and is skipped.
#include "link/ScopeLink.h"

#include <bit>

namespace orv {

namespace {
double beFloat(const std::uint8_t* p)
{
    return static_cast<double>(std::bit_cast<float>(getBE32(p)));
}
} // namespace

bool ScopeLink::GetCalibration(std::vector<std::uint8_t>& calibration, int& length, std::uint8_t& ErrorType)
{
    std::vector<std::uint8_t> r;
    if (!command("GC", {}, r, ErrorType))
        return false;
    length = static_cast<int>(r.size()) - 6;
    calibration.assign(r.begin() + 4, r.end() - 2);
    ParseCalibration(calibration);
    return true;
}

void ScopeLink::ParseCalibration(std::span<const std::uint8_t> data)
{
    // A connection's calibration stands on its own: nothing of an earlier
    // instrument survives a shorter table.
    CalibrFactor.fill(TCalibration{});
    for (auto& row : CalibrValues)
        row.fill(TCalibration{});

    const std::size_t C = data.size();
    const bool sevenLayout = C >= 195;
    const std::size_t entrySize = sevenLayout ? 12 : 8;
    std::size_t k = 0;
    std::size_t l = 0;
    int d = 1;
    int m = 0;
    // Stop at the end of the data (an entry is read only when all its numbers
    // are there, so the trailing sum is never taken for one) and at the bounds
    // of both tables.
    while (k + entrySize <= C && l < CalibrFactor.size() && m < 7) {
        TCalibration e;
        e.channel = static_cast<std::uint8_t>(d);
        e.Range = static_cast<std::uint8_t>(m);
        e.M = beFloat(&data[k]);
        e.B = beFloat(&data[k + 4]);
        if (sevenLayout)
            e.P = beFloat(&data[k + 8]);
        CalibrFactor[l] = e;
        CalibrValues[d][m] = e;
        k += entrySize;
        if (++d > 4) {
            d = 1;
            ++m;
            if (sevenLayout && m == 4)
                k += 48; // internal range 4
        }
        ++l;
    }
}

void ScopeLink::FillDemoCalibration()
{
    std::size_t l = 0;
    for (int m = 0; m < 7; ++m)
        for (int d = 1; d <= 4; ++d) {
            TCalibration e;
            e.channel = static_cast<std::uint8_t>(d);
            e.Range = static_cast<std::uint8_t>(m);
            e.M = 1.0;
            e.B = 0.0;
            e.P = 1.0;
            CalibrValues[d][m] = e;
            CalibrFactor[l++] = e;
        }
}

bool calibrationIntact(std::span<const std::uint8_t> data)
{
    if (data.size() < 2)
        return false;
    const std::size_t C = data.size();
    const TCheckSum cs = MeasCheckSum(data.data(), C - 2);
    return cs.Hbyte == data[C - 2] && cs.Lbyte == data[C - 1];
}

} // namespace orv
