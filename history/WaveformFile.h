// Waveform files (".wfd"): one stored history record of 641,784,008 bytes,
// little-endian, no header: MaxWaveForm (int32), 4 pad bytes, then 1000
// frames of 641,784 bytes of which frames 0..MaxWaveForm are meaningful.
//
// A file is written sparse: it is sized to the full record and only the bytes
// of frames 0..MaxWaveForm that are not zero are written, so everything else
// is a hole that reads back as zero.  It is written to a temporary file in the
// target's folder and renamed over the target only when complete, so a failed
// save leaves no partial file and an existing file stays as it was.
// Reading takes only frames 0..MaxWaveForm and skips holes.
#pragma once

#include "history/FrameHistory.h"
#include "history/WaveRecords.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <span>
#include <string>

namespace orv {

enum class WaveFileStatus {
    Ok,
    CannotOpen,      // the file cannot be opened at all (message: the system's error text)
    TooShort,        // shorter than one record
    ReadError,
    BadMaxWaveForm,  // MaxWaveForm outside 0..999
    BadArgument,     // nothing or more than 1000 frames to write
    WriteError,      // creating, writing, closing or renaming failed
};

struct WaveFileResult {
    WaveFileStatus status = WaveFileStatus::Ok;
    std::string message; // empty on success
    bool ok() const { return status == WaveFileStatus::Ok; }
    explicit operator bool() const { return ok(); }
};

// Writes frames[0..n-1] as a waveform file with MaxWaveForm = n - 1.
WaveFileResult writeWaveformFile(const std::filesystem::path& file, std::span<const T_WaveForm> frames);

// Reads frames 0..MaxWaveForm of a waveform file.  On failure `out` is untouched.
WaveFileResult readWaveformFile(const std::filesystem::path& file, TWaveForm& out);

// Frame by frame access to a waveform file (a single frame, or iterating
// without holding the whole history).
class WaveformReader {
public:
    WaveformReader() = default;
    ~WaveformReader();
    WaveformReader(const WaveformReader&) = delete;
    WaveformReader& operator=(const WaveformReader&) = delete;

    // Opens the file and checks its size and MaxWaveForm.
    WaveFileResult open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    std::int32_t maxWaveForm() const { return max_; }
    int frameCount() const { return max_ + 1; }
    // Reads frame k (0..MaxWaveForm).
    WaveFileResult readFrame(int k, T_WaveForm& out);

private:
    int fd_ = -1;
    std::int32_t max_ = -1;
    std::filesystem::path path_;
    std::vector<std::uint8_t> buffer_; // one stored frame
};

// Saving the history: frames 0..CurrentWaveFrame in ring order, MaxWaveForm :=
// CurrentWaveFrame.
WaveFileResult SaveScopeWaveForm(const std::filesystem::path& file, const FrameHistory& history);

// Opening into the history: on success CurrentWaveFrame := MaxWaveForm and the
// file's frames fill the ring (frame 0 is then history.frame(0)); on any
// failure the history is unchanged.
WaveFileResult OpenScopeWaveForm(const std::filesystem::path& file, FrameHistory& history);

// The folder of waveform files below a working directory, and its creation.
std::filesystem::path waveformFolder(const std::filesystem::path& workDir);
bool ensureWaveformFolder(const std::filesystem::path& workDir);

// A date and time packed as a 32-bit FAT (MS-DOS) stamp: date in the high
// word (years since 1980, month, day), time in the low word (hours, minutes,
// seconds / 2).  Dates outside 1980..2107 give 0.
std::int32_t fatDateTime(int year, int month, int day, int hour, int minute, int second);
// The proposed file name for a save: the decimal text of the local date and
// time `now` as a FAT stamp.
std::string proposedWaveformFileName(std::time_t now);

} // namespace orv
