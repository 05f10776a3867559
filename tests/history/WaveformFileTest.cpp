/*
 * Exercises the waveform record file end to end. SaveScopeWaveForm and writeWaveformFile place
 * each frame at a fixed offset after an 8-byte header whose first 32-bit word is the last frame
 * index. readWaveformFile, OpenScopeWaveForm and WaveformReader read those frames back. The naming
 * and folder helpers decide where a recording goes and what it is called. The little-endian
 * helpers below read and patch the raw file directly, so layout checks do not rely on the reader
 * under test. Each test writes into the fixture's temporary dir_, and several count its entries to
 * show that no temporary file is left behind.
 */
#include "history/WaveformFile.h"
#include "link/ScopeCodec.h"

#include "HistoryFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <cstring>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>

namespace orv {
namespace {

namespace fs = std::filesystem;
using testing::makeFrame;

// Reads n bytes at offset; if the file ends early, the tail of the vector stays zero, because the
// vector is value-initialised and a short read leaves the rest untouched.
std::vector<std::uint8_t> readBytes(const fs::path& p, std::uint64_t offset, std::size_t n)
{
    std::ifstream in(p, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<std::uint8_t> b(n);
    in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(n));
    return b;
}

std::int32_t rawI32(const fs::path& p, std::uint64_t off)
{
    const auto b = readBytes(p, off, 4);
    // Bytes are combined least significant first; the top byte is widened to unsigned before the
    // 24-bit shift, so a byte of 0x80 or more cannot overflow a signed int.
    return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

double rawF64(const fs::path& p, std::uint64_t off)
{
    const auto b = readBytes(p, off, 8);
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(b[static_cast<std::size_t>(i)]) << (8 * i);
    // The eight bytes are combined least significant first and the bit pattern is reinterpreted,
    // not parsed, so stored doubles compare exactly.
    return std::bit_cast<double>(u);
}

void writeRawI32(const fs::path& p, std::uint64_t off, std::int32_t v)
{
    // Opened for both reading and writing, so the existing file is neither truncated nor appended
    // to; only the four bytes at off change.
    std::fstream io(p, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(static_cast<std::streamoff>(off));
    const auto u = static_cast<std::uint32_t>(v);
    const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
    io.write(b, 4);
}

// Frame k gets makeFrame(k + 1); later checks show that first argument as Scope.TimeLimit, so
// frame 1 carries 2.
FrameHistory historyOf(int frames, bool twoChannels = false)
{
    FrameHistory h;
    std::vector<T_WaveForm> fs;
    for (int i = 0; i < frames; ++i)
        fs.push_back(makeFrame(i + 1, 5001, twoChannels));
    h.loadFrames(std::move(fs));
    return h;
}

class WaveformFile : public testing::TempDirTest {};

TEST_F(WaveformFile, ThreeFramesMakeAFullSizeSparseFileWithMaxTwo)
{
    const FrameHistory h = historyOf(3, true);
    const fs::path file = dir_ / "run.wfd";
    ASSERT_TRUE(SaveScopeWaveForm(file, h));

    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The size is always the header plus 1000 frame slots, whatever the frame count: 8 + 1000 ×
    // 641784 = 641784008.
    EXPECT_EQ(st.st_size, 641784008);
    // Three frames give a last index of 2.
    EXPECT_EQ(rawI32(file, 0), 2);
    EXPECT_EQ(rawI32(file, 4), 0);
    // Allocated blocks stay under 5 MiB although the size is about 612 MiB, so the unwritten slots
    // are holes.
    EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512u, 5u * 1024 * 1024);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(WaveformFile, FieldsSitAtTheirOffsetsInTheRawFile)
{
    FrameHistory h = historyOf(2, true);
    const fs::path file = dir_ / "raw.wfd";
    ASSERT_TRUE(SaveScopeWaveForm(file, h));
    const T_WaveForm& f1 = h.frame(1);
    // Start of slot 1: the 8-byte header plus one 641784-byte frame.
    const std::uint64_t frame1 = 8 + 641784;
    // TScope.SerialNo length byte and text, BufferSize, TimeLimit.
    const auto serial = readBytes(file, frame1 + 65, 4);
    EXPECT_EQ(serial[0], 3);
    EXPECT_EQ(std::string(serial.begin() + 1, serial.end()), "SN2");
    EXPECT_EQ(rawI32(file, frame1 + 356), f1.Scope.BufferSize);
    EXPECT_EQ(rawI32(file, frame1 + 1524), 2);
    // Channel A: DC offset and sample 4000; channel B: YStart, YZero and sample 6.
    EXPECT_EQ(rawF64(file, frame1 + 1528 + 32), f1.ChAData.DCOffset);
    EXPECT_EQ(rawF64(file, frame1 + 1528 + 48 + 8 * 4000), f1.ChAData.ChData[4000]);
    // Channel blocks are 160064 bytes apart (161592 − 1528), so B starts at 161592 and D at 1528 +
    // 3 × 160064 = 481720; D's block ends exactly at 641784, the frame size.
    EXPECT_EQ(rawI32(file, frame1 + 161592 + 8), 17);
    EXPECT_EQ(rawF64(file, frame1 + 161592 + 24), -12.25);
    EXPECT_EQ(rawF64(file, frame1 + 161592 + 48 + 8 * 6), f1.ChBData.ChData[6]);
    // Channel D's bipolar factor; frames past MaxWaveForm are holes.
    EXPECT_EQ(rawF64(file, frame1 + 481720 + 40), 1.0);
    // Slot 2 starts at 8 + 2 × 641784; two frames leave it unwritten, so it reads as zeros.
    EXPECT_EQ(readBytes(file, 8 + 2 * 641784, 64), std::vector<std::uint8_t>(64, 0));
}

TEST_F(WaveformFile, RoundTripIsByteForByteOnTheMeaningfulPart)
{
    FrameHistory h = historyOf(4, true);
    TWaveForm original;
    original.WaveForms.assign(h.frames().begin(), h.frames().end());
    // -0.0 equals 0.0 under ==, so only the encoded-byte comparison below shows that the sign bit
    // came back.
    original.WaveForms[2].ChCData.ChData = {0.0, -0.0, 1e-300};
    original.WaveForms[3].Scope.ChannelC.ValueText.chars.fill('x'); // bytes past the length survive
    const fs::path file = dir_ / "trip.wfd";
    ASSERT_TRUE(writeWaveformFile(file, original.WaveForms));

    TWaveForm back;
    ASSERT_TRUE(readWaveformFile(file, back));
    // Four frames give a last index of 3.
    EXPECT_EQ(back.MaxWaveForm, 3);
    ASSERT_EQ(back.WaveForms.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        std::vector<std::uint8_t> a, b;
        ByteWriter wa(a), wb(b);
        // Comparing encoded bytes, not frames, also checks sign bits and string bytes past the
        // length.
        encode(wa, original.WaveForms[k]);
        encode(wb, back.WaveForms[k]);
        EXPECT_EQ(a, b) << "frame " << k;
        // Each file slot must hold exactly what encode produces for that frame.
        EXPECT_EQ(a, readBytes(file, waveFrameOffset(static_cast<int>(k)), kWaveFrameSize)) << "frame " << k;
    }
}

TEST_F(WaveformFile, FrameZeroOnlyAndAnAutomotiveRecording)
{
    FrameHistory h;
    T_WaveForm f = makeFrame(1);
    f.Scope.MoreData.AutomotiveMode = 2;
    f.Scope.MoreData.AutomotiveComboIndex = 5;
    h.loadFrames(std::vector<T_WaveForm>{f});
    const fs::path file = dir_ / "one.wfd";
    ASSERT_TRUE(SaveScopeWaveForm(file, h));
    // A single frame gives a last index of 0.
    EXPECT_EQ(rawI32(file, 0), 0);

    // The target starts with five frames, to show that opening replaces them and resets the
    // current frame to 0.
    FrameHistory opened = historyOf(5);
    ASSERT_TRUE(OpenScopeWaveForm(file, opened));
    EXPECT_EQ(opened.CurrentWaveFrame, 0);
    EXPECT_EQ(opened.frame(0).Scope.MoreData.AutomotiveMode, 2);
    EXPECT_EQ(opened.frame(0).Scope.MoreData.AutomotiveComboIndex, 5);
    EXPECT_EQ(opened.frame(0), f);
}

TEST_F(WaveformFile, RefusedFilesLeaveTheHistoryUnchanged)
{
    // A good two-frame file under another name (written, not copied, so it stays sparse).
    auto good = [&](const char* name) {
        const fs::path p = dir_ / name;
        EXPECT_TRUE(writeWaveformFile(p, std::vector<T_WaveForm>{makeFrame(1), makeFrame(2)}));
        return p;
    };

    struct Case {
        const char* what;
        std::function<fs::path()> make;
        WaveFileStatus status;
    };
    // Each case builds its own damaged copy, so one case cannot spoil another; max1000.wfd is also
    // reused after the loop.
    const Case cases[] = {
        {"truncated", [&] {
             const fs::path p = good("short.wfd");
             // A file one byte short of kWaveFileSize is refused, so the reader needs the
             // full-size file even though most of it is holes.
             fs::resize_file(p, kWaveFileSize - 1);
             return p;
         }, WaveFileStatus::TooShort},
        {"MaxWaveForm 1000", [&] {
             const fs::path p = good("max1000.wfd");
             // Valid last indices run from 0 to 999; 1000 here and -1 below both fall outside that
             // range.
             writeRawI32(p, 0, 1000);
             return p;
         }, WaveFileStatus::BadMaxWaveForm},
        {"MaxWaveForm -1", [&] {
             const fs::path p = good("maxneg.wfd");
             writeRawI32(p, 0, -1);
             return p;
         }, WaveFileStatus::BadMaxWaveForm},
        {"missing", [&] { return dir_ / "nothing-here.wfd"; }, WaveFileStatus::CannotOpen},
        {"a folder", [&] { return dir_; }, WaveFileStatus::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh three-frame history; CurrentWaveFrame 2 and an unchanged frame 1
        // afterwards show that a refused file changes nothing.
        FrameHistory h = historyOf(3);
        const T_WaveForm before = h.frame(1);
        const WaveFileResult r = OpenScopeWaveForm(c.make(), h);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(h.CurrentWaveFrame, 2);
        EXPECT_EQ(h.frame(1), before);
    }
    FrameHistory h;
    // For a missing file the message is the system text for ENOENT.
    EXPECT_EQ(OpenScopeWaveForm(dir_ / "nothing-here.wfd", h).message, std::strerror(ENOENT));
    // Reuses max1000.wfd, written inside the loop; the message names the bad value.
    EXPECT_NE(OpenScopeWaveForm(dir_ / "max1000.wfd", h).message.find("1000"), std::string::npos);

    // MaxWaveForm 999 uses the last slot, which is still inside the file.
    const fs::path last = good("max999.wfd");
    writeRawI32(last, 0, 999);
    TWaveForm all;
    ASSERT_TRUE(readWaveformFile(last, all));
    // Last index 999 yields 1000 frames; slot 999 was never written and decodes with empty channel
    // data.
    EXPECT_EQ(all.WaveForms.size(), 1000u);
    EXPECT_EQ(all.WaveForms[1].Scope.TimeLimit, 2);
    EXPECT_TRUE(all.WaveForms[999].ChAData.ChData.empty());
}

TEST_F(WaveformFile, FailedSaveKeepsTheExistingFileAndLeavesNoPartialFile)
{
    const fs::path file = dir_ / "keep.wfd";
    ASSERT_TRUE(writeWaveformFile(file, std::vector<T_WaveForm>{makeFrame(42)}));

    // A file size limit below the record size makes sizing the new file fail.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so going past the limit makes the write return an error instead of
    // ending the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 1 MiB holds more than one frame slot but is far below the 641784008-byte full size.
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const WaveFileResult r = SaveScopeWaveForm(file, historyOf(3));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r.status, WaveFileStatus::WriteError);
    TWaveForm back;
    ASSERT_TRUE(readWaveformFile(file, back));
    // The earlier one-frame file is still intact: last index 0 and a frame with TimeLimit 42.
    EXPECT_EQ(back.MaxWaveForm, 0);
    EXPECT_EQ(back.WaveForms[0].Scope.TimeLimit, 42);
    // Only keep.wfd remains, so the failed save left no partial file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);

    // No folder to write into: nothing is created.
    EXPECT_EQ(SaveScopeWaveForm(dir_ / "no" / "such.wfd", historyOf(1)).status, WaveFileStatus::WriteError);
    // Saving does not create missing parent folders.
    EXPECT_FALSE(fs::exists(dir_ / "no"));
    // An empty frame list is refused as BadArgument.
    EXPECT_EQ(writeWaveformFile(dir_ / "none.wfd", std::span<const T_WaveForm>{}).status,
              WaveFileStatus::BadArgument);
}

TEST_F(WaveformFile, SaveReplacesAnExistingFile)
{
    const fs::path file = dir_ / "again.wfd";
    ASSERT_TRUE(SaveScopeWaveForm(file, historyOf(3)));
    // Saves again over the same path with fewer frames.
    ASSERT_TRUE(SaveScopeWaveForm(file, historyOf(1)));
    TWaveForm back;
    ASSERT_TRUE(readWaveformFile(file, back));
    EXPECT_EQ(back.MaxWaveForm, 0);
    // The old frames 1 and 2 did not survive in the new file.
    EXPECT_EQ(readBytes(file, waveFrameOffset(1), 64), std::vector<std::uint8_t>(64, 0));
}

TEST_F(WaveformFile, ReaderGivesSingleFrames)
{
    const fs::path file = dir_ / "frames.wfd";
    ASSERT_TRUE(SaveScopeWaveForm(file, historyOf(3)));
    WaveformReader reader;
    ASSERT_TRUE(reader.open(file));
    // frameCount is the last index plus one.
    EXPECT_EQ(reader.frameCount(), 3);
    T_WaveForm f;
    ASSERT_TRUE(reader.readFrame(2, f));
    // Index 2 is the third frame, built by makeFrame(3).
    EXPECT_EQ(f, makeFrame(3));
    // Index 3 is one past the last frame and is refused.
    EXPECT_EQ(reader.readFrame(3, f).status, WaveFileStatus::BadArgument);
}

TEST(WaveformFileName, FatDateTimeStamp)
{
    // 2024-03-15 13:45:30: date (44 << 9 | 3 << 5 | 15), time (13 << 11 | 45 << 5 | 15).
    EXPECT_EQ(fatDateTime(2024, 3, 15, 13, 45, 30), 1483697583);
    // 1980-01-01 at midnight is year offset 0, month 1, day 1: date word 33 and time word 0.
    EXPECT_EQ(fatDateTime(1980, 1, 1, 0, 0, 0), (1 << 5 | 1) << 16);
    // Year 2050 is offset 70, and 70 << 9 sets bit 15 of the date word, which is the sign bit of
    // the whole stamp.
    EXPECT_LT(fatDateTime(2050, 6, 1, 12, 0, 0), 0); // the stamp is a signed 32-bit number
    // Dates before 1980 give 0.
    EXPECT_EQ(fatDateTime(1979, 12, 31, 23, 59, 59), 0);

    const std::time_t now = 1700000000;
    std::tm tm{};
    localtime_r(&now, &tm);
    // The proposed name is the decimal stamp of the local time at the given instant.
    EXPECT_EQ(proposedWaveformFileName(now),
              std::to_string(fatDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                         tm.tm_sec)));
}

TEST_F(WaveformFile, FolderBelowTheWorkingDirectory)
{
    // The folder is WaveForm, directly below the given directory.
    EXPECT_EQ(waveformFolder(dir_), dir_ / "WaveForm");
    EXPECT_TRUE(ensureWaveformFolder(dir_));
    EXPECT_TRUE(fs::is_directory(dir_ / "WaveForm"));
    // A second call on an existing folder still succeeds.
    EXPECT_TRUE(ensureWaveformFolder(dir_));
}

} // namespace
} // namespace orv
