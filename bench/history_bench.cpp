// bench_history: appending frames to the history and saving and opening
// waveform files, each beside the plain method in the same run: a ring of
// 1000 whole 641,784-byte frame images (one block copy per append) and the
// whole 641,784,008-byte file image written with one write and read with one
// read.
//
// Counters: allocs_per_append, rss_growth_MB (resident memory added by
// filling 999 frames or opening), disk_MB (st_blocks * 512 of the saved file),
// delete_old_ms (removing the previous file before a save, not in the time:
// a sparse file has about four extents per frame, and on a file system that
// discards freed blocks online each extent costs a discard).
#include "demo/CrankRecording.h"
#include "history/FrameHistory.h"
#include "history/WaveformFile.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Counting allocations shows whether appending allocates.  (GCC cannot see
// that the replaced new and delete belong together.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> g_allocs{0};
void* operator new(std::size_t n)
{
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace orv;
namespace fs = std::filesystem;

double residentMB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double diskMB(const fs::path& p)
{
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return 0;
    return static_cast<double>(st.st_blocks) * 512.0 / 1e6;
}

// Removes a file and returns how long that took in milliseconds.
double removeTimed(const fs::path& p)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::remove(p, ec);
    ::sync();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

fs::path benchDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("orv-bench-history-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A typical record: one channel of 5001 samples (the crank sensor at 2400 rpm).
const T_WaveForm& typicalFrame()
{
    static const T_WaveForm f = makeDemoRecording()[1];
    return f;
}

std::vector<std::uint8_t> frameImage(const T_WaveForm& f)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kWaveFrameSize);
    ByteWriter w(bytes);
    encode(w, f);
    return bytes;
}

// ---- Append -----------------------------------------------------------------

void BM_Append_History(benchmark::State& state)
{
    FrameHistory h;
    h.WaveFormData = typicalFrame();
    const TScope scope = typicalFrame().Scope;
    const std::array<ChannelDisplay, 4> display{};
    for (int i = 0; i < 999; ++i) // steady state: every slot already holds a frame
        h.append(scope, display, false);
    const long allocs0 = g_allocs;
    long appends = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.append(scope, display, false));
        ++appends;
    }
    state.counters["allocs_per_append"] = static_cast<double>(g_allocs - allocs0) / static_cast<double>(appends);
    state.SetBytesProcessed(static_cast<std::int64_t>(appends) * 5001 * 8);
}
BENCHMARK(BM_Append_History);

void BM_Append_Plain(benchmark::State& state)
{
    static std::vector<std::uint8_t> ring(static_cast<std::size_t>(kWaveFileFrames) * kWaveFrameSize);
    const std::vector<std::uint8_t> staging = frameImage(typicalFrame());
    int counter = 0;
    const long allocs0 = g_allocs;
    long appends = 0;
    for (auto _ : state) {
        if (counter == 999)
            counter = 0;
        std::memcpy(ring.data() + static_cast<std::size_t>(counter) * kWaveFrameSize, staging.data(), kWaveFrameSize);
        benchmark::ClobberMemory();
        ++counter;
        ++appends;
    }
    state.counters["allocs_per_append"] = static_cast<double>(g_allocs - allocs0) / static_cast<double>(appends);
    state.SetBytesProcessed(static_cast<std::int64_t>(appends) * static_cast<std::int64_t>(kWaveFrameSize));
}
BENCHMARK(BM_Append_Plain);

// Resident memory added by a history of 999 typical frames.
void BM_Fill999_History(benchmark::State& state)
{
    double growth = -1;
    for (auto _ : state) {
        const double before = residentMB();
        auto h = std::make_unique<FrameHistory>();
        h->WaveFormData = typicalFrame();
        for (int i = 0; i < 999; ++i)
            h->append(typicalFrame().Scope, {}, false);
        if (growth < 0) // the first pass; later ones reuse memory the process already holds
            growth = residentMB() - before;
        benchmark::DoNotOptimize(h.get());
    }
    state.counters["rss_growth_MB"] = growth;
}
BENCHMARK(BM_Fill999_History)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Fill999_Plain(benchmark::State& state)
{
    const std::vector<std::uint8_t> staging = frameImage(typicalFrame());
    double growth = -1;
    for (auto _ : state) {
        const double before = residentMB();
        auto ring = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(kWaveFileFrames) * kWaveFrameSize);
        for (int i = 0; i < 999; ++i)
            std::memcpy(ring.get() + static_cast<std::size_t>(i) * kWaveFrameSize, staging.data(), kWaveFrameSize);
        if (growth < 0) // the first pass; later ones reuse memory the process already holds
            growth = residentMB() - before;
        benchmark::DoNotOptimize(ring.get());
    }
    state.counters["rss_growth_MB"] = growth;
}
BENCHMARK(BM_Fill999_Plain)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- Save and open ------------------------------------------------------------

FrameHistory historyOf(int frames)
{
    FrameHistory h;
    h.loadFrames(std::vector<T_WaveForm>(static_cast<std::size_t>(frames), typicalFrame()));
    return h;
}

// The whole file image in memory, as the plain method keeps it.
std::vector<std::uint8_t>& plainImage(int frames)
{
    static std::vector<std::uint8_t> image;
    image.assign(kWaveFileSize, 0);
    const auto max = static_cast<std::uint32_t>(frames - 1);
    std::memcpy(image.data(), &max, 4);
    const std::vector<std::uint8_t> frame = frameImage(typicalFrame());
    for (int k = 0; k < frames; ++k)
        std::memcpy(image.data() + waveFrameOffset(k), frame.data(), kWaveFrameSize);
    return image;
}

void BM_Save_Sparse(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const FrameHistory h = historyOf(frames);
    const fs::path file = benchDir() / "sparse.wfd";
    double deleteMs = 0;
    for (auto _ : state) {
        // Replacing a file also frees the old one; that is measured apart.
        state.PauseTiming();
        deleteMs = removeTimed(file);
        state.ResumeTiming();
        if (!SaveScopeWaveForm(file, h))
            state.SkipWithError("save failed");
    }
    state.counters["disk_MB"] = diskMB(file);
    state.counters["delete_old_ms"] = deleteMs;
}
BENCHMARK(BM_Save_Sparse)->Arg(3)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Save_Plain(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t>& image = plainImage(frames);
    const fs::path file = benchDir() / "plain.wfd";
    double deleteMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        deleteMs = removeTimed(file);
        state.ResumeTiming();
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        std::size_t done = 0;
        while (fd >= 0 && done < image.size()) {
            const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (fd < 0 || done != image.size() || ::fdatasync(fd) != 0)
            state.SkipWithError("plain save failed");
        if (fd >= 0)
            ::close(fd);
    }
    state.counters["disk_MB"] = diskMB(file);
    state.counters["delete_old_ms"] = deleteMs;
}
BENCHMARK(BM_Save_Plain)->Arg(3)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Open_Sparse(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const fs::path file = benchDir() / "open-sparse.wfd";
    if (!SaveScopeWaveForm(file, historyOf(frames))) {
        state.SkipWithError("save failed");
        return;
    }
    double growth = -1;
    for (auto _ : state) {
        const double before = residentMB();
        auto h = std::make_unique<FrameHistory>();
        if (!OpenScopeWaveForm(file, *h))
            state.SkipWithError("open failed");
        if (growth < 0) // the first pass; later ones reuse memory the process already holds
            growth = residentMB() - before;
        benchmark::DoNotOptimize(h.get());
    }
    state.counters["disk_MB"] = diskMB(file);
    state.counters["rss_growth_MB"] = growth;
}
BENCHMARK(BM_Open_Sparse)->Arg(3)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Open_Plain(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const fs::path file = benchDir() / "open-plain.wfd";
    {
        const std::vector<std::uint8_t>& image = plainImage(frames);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    static std::vector<std::uint8_t> buffer;
    double growth = -1;
    for (auto _ : state) {
        const double before = residentMB();
        buffer.assign(kWaveFileSize, 0);
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t done = 0;
        while (fd >= 0 && done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (fd < 0 || done != buffer.size())
            state.SkipWithError("plain open failed");
        if (fd >= 0)
            ::close(fd);
        if (growth < 0) // the first pass; later ones reuse memory the process already holds
            growth = residentMB() - before;
        benchmark::DoNotOptimize(buffer.data());
    }
    buffer = {};
    state.counters["disk_MB"] = diskMB(file);
    state.counters["rss_growth_MB"] = growth;
}
BENCHMARK(BM_Open_Plain)->Arg(3)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(benchDir(), ec);
    return 0;
}
