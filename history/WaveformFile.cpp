/*
 * Saves a frame history as a fixed-size sparse waveform file and reads it back frame by frame.
 * writeWaveformFile sizes a hidden temporary file to the full record, writes the little-endian
 * newest-frame index at offset 0 and only the non-empty regions of each frame at waveFrameOffset,
 * syncs the file and renames it over the target. WaveformReader checks the size and that index on
 * open, keeps the descriptor, and readFrame fetches only the data extents of one frame so holes
 * stay zero. readWaveformFile and OpenScopeWaveForm loop over readFrame and hand the frames on
 * only after every read succeeds. The rest builds the folder path and a file name from a packed
 * FAT date and time.
 */
#include "history/WaveformFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace fs = std::filesystem;

namespace {

std::string osError(int err)
{
    return std::strerror(err);
}

WaveFileResult fail(WaveFileStatus status, std::string message)
{
    return WaveFileResult{status, std::move(message)};
}

// Moves exactly `size` bytes at `offset` with pread or pwrite, through short
// transfers and interruptions; a file that ends early is an error.
template <typename Transfer, typename Byte>
bool transferAll(Transfer transfer, int fd, Byte* data, std::size_t size, std::uint64_t offset)
{
    while (size > 0) {
        const ssize_t n = transfer(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // pread returns 0 at end of file; EIO is set so the caller's error text reports the short
        // file instead of a stale errno.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool pwriteAll(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset)
{
    return transferAll(::pwrite, fd, data, size, offset);
}

bool preadAll(int fd, std::uint8_t* data, std::size_t size, std::uint64_t offset)
{
    return transferAll(::pread, fd, data, size, offset);
}

// A new, exclusive temporary file next to the target (created with the
// ordinary permissions, so the renamed file looks like any saved file).
int createTemporary(const fs::path& target, fs::path& tmp)
{
    // A bare file name has no parent, so the temporary file and the folder sync use the current
    // directory.
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device rd;
    static const char hex[] = "0123456789abcdef";
    // Sixteen random names are tried; O_EXCL makes a name already in use fail with EEXIST so the
    // loop picks another, while any other open error ends the loop at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string suffix;
        std::uint32_t bits = rd();
        // Eight hex digits from the 32 random bits, lowest nibble first, giving a hidden name of
        // the form "." + target name + "." + digits + ".part".
        for (int i = 0; i < 8; ++i, bits >>= 4)
            suffix += hex[bits & 15];
        std::string name(1, '.');
        name += target.filename().string();
        name += '.';
        name += suffix;
        name += ".part";
        tmp = dir / name;
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // Sixteen collisions in a row are reported as EEXIST, and tmp keeps the last name tried for
    // the caller's message.
    errno = EEXIST;
    return -1;
}

void syncFolder(const fs::path& target)
{
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The directory is fsynced so the rename itself reaches the disk; failures are ignored because
    // the file is already in place by then.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

// ---- Writing ----------------------------------------------------------------

WaveFileResult writeWaveformFile(const fs::path& file, std::span<const T_WaveForm> frames)
{
    // An empty span is rejected because MaxWaveForm is frames.size() - 1 and cannot be negative.
    if (frames.empty() || frames.size() > static_cast<std::size_t>(kWaveFileFrames))
        return fail(WaveFileStatus::BadArgument, "A waveform file holds 1 to 1000 frames.");

    fs::path tmp;
    const int fd = createTemporary(file, tmp);
    if (fd < 0)
        return fail(WaveFileStatus::WriteError, "Cannot create " + tmp.string() + ": " + osError(errno));

    // Every failure after the temporary file exists closes and removes it, so the target is never
    // touched.
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(WaveFileStatus::WriteError, "Cannot write " + file.string() + ": " + osError(err));
    };

    // Setting the full size first turns every byte not written below into a hole that reads as
    // zero, and lets WaveformReader::open accept the file, which needs at least kWaveFileSize
    // bytes.
    if (::ftruncate(fd, static_cast<off_t>(kWaveFileSize)) != 0)
        return abandon(errno);

    std::array<std::uint8_t, 4> header{};
    // The newest frame index, low byte first: three frames give max 2 and the bytes 02 00 00 00.
    const auto max = static_cast<std::uint32_t>(frames.size() - 1);
    for (int i = 0; i < 4; ++i)
        header[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(max >> (8 * i));
    if (!pwriteAll(fd, header.data(), header.size(), 0))
        return abandon(errno);

    std::array<FrameRegion, 4> regions;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        encodeFrameRegions(frames[k], regions);
        const std::uint64_t base = waveFrameOffset(static_cast<int>(k));
        for (const FrameRegion& reg : regions) {
            // Empty regions are skipped, leaving their range of the frame a hole; each other
            // region goes to its offset within the frame that starts at waveFrameOffset(k).
            if (!reg.bytes.empty() && !pwriteAll(fd, reg.bytes.data(), reg.bytes.size(), base + reg.offset))
                return abandon(errno);
        }
    }

    // The data must be on disk before the new file replaces an old one.
    if (::fdatasync(fd) != 0)
        return abandon(errno);
    // After a failed close the descriptor is already released, so only the temporary file is
    // removed instead of calling abandon, which would close it again.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail(WaveFileStatus::WriteError, "Cannot write " + file.string() + ": " + osError(err));
    }
    // rename replaces the target in one step, so a reader sees either the old file or the complete
    // new one.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return fail(WaveFileStatus::WriteError, "Cannot save " + file.string() + ": " + osError(err));
    }
    syncFolder(file);
    // A default WaveFileResult is Ok with an empty message.
    return {};
}

WaveFileResult SaveScopeWaveForm(const fs::path& file, const FrameHistory& history)
{
    return writeWaveformFile(file, history.frames());
}

// ---- Reading ----------------------------------------------------------------

WaveformReader::~WaveformReader()
{
    close();
}

void WaveformReader::close()
{
    // A second call finds fd_ at -1 and does nothing; max_ of -1 makes frameCount zero and makes
    // readFrame reject every index.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    max_ = -1;
}

WaveFileResult WaveformReader::open(const fs::path& file)
{
    // A file already open is dropped first, so a failed open leaves the reader closed rather than
    // on the old file.
    close();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(WaveFileStatus::CannotOpen, osError(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(WaveFileStatus::CannotOpen, osError(err));
    }
    // A directory can be opened read-only, so it is rejected here with the EISDIR text.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(WaveFileStatus::CannotOpen, osError(EISDIR));
    }
    if (static_cast<std::uint64_t>(st.st_size) < kWaveFileSize) {
        ::close(fd);
        return fail(WaveFileStatus::TooShort,
                    "The file is too short for a waveform file: " + std::to_string(st.st_size) + " of " +
                        std::to_string(kWaveFileSize) + " bytes.");
    }
    std::array<std::uint8_t, 4> header{};
    if (!preadAll(fd, header.data(), header.size(), 0)) {
        const int err = errno;
        ::close(fd);
        return fail(WaveFileStatus::ReadError, "Cannot read " + file.string() + ": " + osError(err));
    }
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(header[static_cast<std::size_t>(i)]) << (8 * i);
    // The stored word is taken as signed, so a value with the top bit set becomes negative and
    // fails the range check like any index of kWaveFileFrames or more.
    const auto max = static_cast<std::int32_t>(u);
    if (max < 0 || max >= kWaveFileFrames) {
        ::close(fd);
        return fail(WaveFileStatus::BadMaxWaveForm,
                    "The file is not a valid waveform file: its newest frame index is " + std::to_string(max) +
                        ", expected 0 to " + std::to_string(kWaveFileFrames - 1) + ".");
    }
    // Only here does the reader take over the descriptor; every earlier exit closed it.
    fd_ = fd;
    max_ = max;
    path_ = file;
    return {};
}

WaveFileResult WaveformReader::readFrame(int k, T_WaveForm& out)
{
    // Also rejects calls on a closed reader, where fd_ is negative and max_ is -1.
    if (fd_ < 0 || k < 0 || k > max_)
        return fail(WaveFileStatus::BadArgument, "No frame " + std::to_string(k) + " in the file.");

    // The buffer is refilled with zeros because only the data extents are read into it.
    buffer_.assign(kWaveFrameSize, 0);
    const std::uint64_t base = waveFrameOffset(k);
    const std::uint64_t end = base + kWaveFrameSize;
    // Per channel, the furthest frame-relative end read inside that channel's data region;
    // decodeFrame receives these four values.
    std::array<std::size_t, 4> usedEnd{};

    // Read only the parts of the frame that hold data; holes stay zero.
    auto noteExtent = [&](std::uint64_t from, std::uint64_t to) {
        // Frame-relative bounds; every extent lies within base..end, so a and b stay within
        // kWaveFrameSize.
        const std::size_t a = static_cast<std::size_t>(from - base);
        const std::size_t b = static_cast<std::size_t>(to - base);
        for (int c = 0; c < 4; ++c) {
            const std::size_t cs = kOffChannel[static_cast<std::size_t>(c)];
            const std::size_t ce = cs + kWaveChDataSize;
            // An extent counts for a channel when it overlaps cs..ce: one ending 50 bytes into a
            // channel's region raises that channel's usedEnd to cs + 50 unless another extent
            // reached further.
            if (a < ce && b > cs)
                usedEnd[static_cast<std::size_t>(c)] = std::max(usedEnd[static_cast<std::size_t>(c)], std::min(b, ce));
        }
        return preadAll(fd_, buffer_.data() + a, b - a, from);
    };

    std::uint64_t pos = base;
    bool holesKnown = true;
    while (pos < end) {
        // SEEK_DATA gives the first byte at or after pos outside a hole, and SEEK_HOLE then the
        // end of that data run, clipped to the frame's end.
        const off_t data = ::lseek(fd_, static_cast<off_t>(pos), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // nothing but holes up to the end of the file
            holesKnown = false;
            break;
        }
        // The next data starts past this frame, so the rest of the frame is holes.
        if (static_cast<std::uint64_t>(data) >= end)
            break;
        off_t hole = ::lseek(fd_, data, SEEK_HOLE);
        if (hole < 0) {
            holesKnown = false;
            break;
        }
        const std::uint64_t to = std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), end);
        if (!noteExtent(static_cast<std::uint64_t>(data), to))
            return fail(WaveFileStatus::ReadError, "Cannot read " + path_.string() + ": " + osError(errno));
        // Continuing from the hole's start walks the frame run by run until end is reached.
        pos = to;
    }
    if (!holesKnown) {
        // The file system cannot report holes: read the whole frame.
        usedEnd.fill(0);
        // The zero fill discards what was noted, and this read overwrites any partial reads; each
        // channel's usedEnd becomes the end of its region.
        if (!noteExtent(base, end))
            return fail(WaveFileStatus::ReadError, "Cannot read " + path_.string() + ": " + osError(errno));
    }
    decodeFrame(buffer_, out, &usedEnd);
    return {};
}

WaveFileResult readWaveformFile(const fs::path& file, TWaveForm& out)
{
    WaveformReader reader;
    if (auto r = reader.open(file); !r)
        return r;
    // Frames go into a local TWaveForm and are moved into out only after all reads succeed, so a
    // failure leaves out unchanged.
    TWaveForm result;
    result.MaxWaveForm = reader.maxWaveForm();
    result.WaveForms.resize(static_cast<std::size_t>(reader.frameCount()));
    for (int k = 0; k < reader.frameCount(); ++k)
        if (auto r = reader.readFrame(k, result.WaveForms[static_cast<std::size_t>(k)]); !r)
            return r;
    out = std::move(result);
    return {};
}

WaveFileResult OpenScopeWaveForm(const fs::path& file, FrameHistory& history)
{
    TWaveForm loaded;
    if (auto r = readWaveformFile(file, loaded); !r)
        return r;
    // The history changes only after the whole file has been read.
    history.loadFrames(std::move(loaded));
    return {};
}

// ---- Folder and names ------------------------------------------------------------

fs::path waveformFolder(const fs::path& workDir)
{
    return workDir / "WaveForm";
}

bool ensureWaveformFolder(const fs::path& workDir)
{
    // Errors from both calls land in ec and are not reported; the result is just whether the
    // folder exists afterwards, so an existing folder also gives true.
    std::error_code ec;
    const fs::path dir = waveformFolder(workDir);
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

std::int32_t fatDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Outside 1980..2107 the seven-bit year field cannot hold year - 1980, so 0 is returned.
    if (year < 1980 || year > 2107)
        return 0;
    // Fields are masked to their widths rather than range-checked: year - 1980 in date bits 9..15,
    // month in 5..8, day in 0..4; the time word holds hours in bits 11..15, minutes in 5..10 and
    // halved seconds in 0..4, so 59 seconds store as 29.
    const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                               (static_cast<std::uint32_t>(month & 15) << 5) | static_cast<std::uint32_t>(day & 31);
    const std::uint32_t time = (static_cast<std::uint32_t>(hour & 31) << 11) |
                               (static_cast<std::uint32_t>(minute & 63) << 5) |
                               static_cast<std::uint32_t>((second / 2) & 31);
    // Years from 2044 on set bit 31, making the signed stamp negative.
    return static_cast<std::int32_t>((date << 16) | time);
}

std::string proposedWaveformFileName(std::time_t now)
{
    std::tm tm{};
    localtime_r(&now, &tm);
    // Printed as a signed decimal, so such a stamp gives a name starting with a minus sign, and an
    // out-of-range year gives "0".
    return std::to_string(
        fatDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec));
}

} // namespace orv
