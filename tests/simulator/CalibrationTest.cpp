// The calibration data the simulator hands out, read by the link's own parser.
#include "SimHarness.h"

#include <set>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::testing;

namespace {

// A named fixture for SimHarness, so these tests group under their own name.
class SimCalibrationData : public SimHarness {};

TEST_F(SimCalibrationData, SevenRangeTableHasEightRangeBlocksAndItsSum)
{
    startSim(withArgs({"--device", "141"}));
    // Device 141 sends a 386-byte table, which the link's own parser reads below.
    const Bytes data = dataOf(command("GC"));
    ASSERT_EQ(data.size(), 386u);
    EXPECT_TRUE(calibrationIntact(data));

    Converter conv;
    conv.setup(141, data);
    std::set<double> gains;
    for (int r = 0; r < 7; ++r)
        for (int ch = 1; ch <= 4; ++ch) {
            const TCalibration& c = conv.link.CalibrValues[ch][r];
            EXPECT_GT(c.M, 0.95);
            EXPECT_LT(c.M, 1.05);
            EXPECT_GT(c.P, 0.95);
            EXPECT_LT(c.P, 1.05);
            // The offset bound grows with the range's divider.
            EXPECT_LE(std::abs(c.B), 0.016 * AchannelDividersZefa[r]);
            gains.insert(c.M);
            gains.insert(c.P);
        }
    // There are 56 values in all, from 7 ranges, 4 channels and 2 gains each.
    EXPECT_GT(gains.size(), 50u) << "every channel and range has its own gains";

    // The block of internal range 4 is there (bytes 192..239) but belongs to no
    // range the program uses: program range 4 reads internal block 5.
    const auto& cal = server->instrument().calibration();
    // Blocks 4 and 5 differ, so the equality on the next line shows that range 4 read block 5.
    EXPECT_NE(cal.entry(1, 4).M, cal.entry(1, 5).M);
    EXPECT_FLOAT_EQ(static_cast<float>(conv.link.CalibrValues[1][4].M), cal.entry(1, 5).M);
    EXPECT_FLOAT_EQ(static_cast<float>(conv.link.CalibrValues[4][3].B), cal.entry(4, 3).B);
    // At least one byte of block 4 is nonzero, so the block is really present.
    EXPECT_TRUE(std::any_of(data.begin() + 192, data.begin() + 240, [](std::uint8_t b) { return b != 0; }));
}

TEST_F(SimCalibrationData, SixRangeTableHasGainAndOffsetOnly)
{
    startSim(withArgs({"--device", "129"}));
    const Bytes data = dataOf(command("GC"));
    ASSERT_EQ(data.size(), 194u);
    EXPECT_TRUE(calibrationIntact(data));
    Converter conv;
    conv.setup(129, data);
    EXPECT_FLOAT_EQ(static_cast<float>(conv.link.CalibrValues[3][5].M), server->instrument().calibration().entry(3, 5).M);
    // Differing from 1.0 shows the gain came from the table.
    EXPECT_NE(conv.link.CalibrValues[3][5].M, 1.0);
}

TEST_F(SimCalibrationData, OneInstrumentAlwaysCarriesTheSameTable)
{
    startSim(withArgs({"--serial", "A1"}));
    const Bytes first = dataOf(command("GC"));
    SimOptions other = withArgs({"--serial", "A2"});
    // The tables are built straight from instrument options, without a server. The same serial
    // number must encode to the bytes the simulator sent.
    const Instrument a(withArgs({"--serial", "A1"}).instrument);
    const Instrument b(other.instrument);
    EXPECT_EQ(a.calibration().encode(), first);
    EXPECT_NE(b.calibration().encode(), first) << "another serial number, another table";
}

} // namespace
