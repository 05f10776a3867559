// Records per second through the instrument link against the simulator, next to
// a minimal client on plain blocking sockets doing the same exchanges (the
// protocol limit), and the CPU time a wait for a slow reply costs, next to a
// wait that spins.
//
// The simulator runs in this process on its own thread and poll() loop, with
// "RM" answered at once (no signal time), so the figures are the link's own.
#include "link/ScopeLink.h"
#include "platform/posix/PollEventLoop.h"
#include "platform/posix/PosixTcpClient.h"
#include "bench/SimThread.h"
#include "simulator/SimServer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Largest byte count asked for in one GB exchange, so a record of 5001 bytes takes four exchanges
// (1400, 1400, 1400, 801) and one of 40004 bytes takes 29 (28 × 1400, then 804).
constexpr int kChunk = 1400;

using orv::bench::SimThread;

// CLOCK_PROCESS_CPUTIME_ID sums every thread of the process, so the simulator thread's work is
// counted along with the client's.
double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The program's side: ScopeLink on the poll() loop and the POSIX client.
struct LinkSession {
    orv::PollEventLoop loop;
    orv::PosixTcpClient client;
    // Members are built in declaration order, so loop and client must stay above link, which is
    // given references to both.
    orv::ScopeLink link{loop, client};
    // Error code slot shared by every link call and overwritten by each one.
    std::uint8_t err = 0;

    // Connects, waits for the one-line greeting, and only runs SetupScope when the greeting holds
    // the expected marker; the && stops before SetupScope otherwise.
    bool open(std::uint16_t port)
    {
        client.setHost("127.0.0.1");
        client.setPort(port);
        if (!link.TCP_Connect())
            return false;
        // The greeting, one line.
        std::string greeting;
        const auto t0 = loop.tickCount();
        // Polls every 5 ticks until a newline arrives or 2000 ticks pass; on timeout the marker
        // check below fails and open returns false.
        while (greeting.find('\n') == std::string::npos && loop.tickCount() - t0 < 2000) {
            orv::msdelay(loop, 5);
            Bytes part;
            link.TCP_ReadBuffer(part, err);
            greeting.append(part.begin(), part.end());
        }
        // Filled by SetupScope and thrown away; only its success matters here.
        orv::TScope config;
        orv::TScopeHardware hw;
        return greeting.find("MOTOR_TESTER") != std::string::npos && link.SetupScope(true, true, config, hw);
    }
    bool configure(std::uint8_t count, std::int32_t size)
    {
        std::uint8_t c = count;
        std::int32_t s = size;
        // The calls take copies by reference, and comparing them afterwards makes configure fail
        // if the link reports a count or size other than the one asked for.
        return link.SetActivechannels(c, err) && link.SetBufferSize(s, err) && c == count && s == size;
    }
    bool record(int size, Bytes& out)
    {
        std::uint8_t sync = 0;
        // One RM starts a record; the GB loop below then reads it from offset 0 up to size.
        if (!link.RunMeasurement(sync, err))
            return false;
        out.clear();
        Bytes chunk;
        while (static_cast<int>(out.size()) < size) {
            int len = 0;
            const int want = std::min(kChunk, size - static_cast<int>(out.size()));
            // A reply of zero length is treated as failure, because out would not grow and the
            // loop would never end.
            if (!link.GetBuffer(static_cast<int>(out.size()), want, err, len, chunk) || len <= 0)
                return false;
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
        return true;
    }
};

// The reference: blocking sockets, one send and exact-length receives per exchange.
class RawClient {
public:
    ~RawClient()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // TCP_NODELAY sends each small frame at once, so request latency is not added by the socket;
    // the greeting is then read byte by byte up to its newline.
    bool open(std::uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return false;
        char c = 0;
        while (c != '\n')
            if (::recv(fd_, &c, 1, 0) != 1)
                return false;
        return true;
    }
    bool exchange(const char* code, const Bytes& params, Bytes& reply)
    {
        const Bytes frame = orv::buildFrame(code, params);
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end
        // the process.
        if (::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()))
            return false;
        reply.resize(2);
        // The first two bytes carry the big-endian length; the rest of the frame is that length
        // plus kFrameOverhead, less the two bytes already read.
        if (!recvAll(reply.data(), 2))
            return false;
        const std::size_t len = orv::getBE16(reply.data());
        reply.resize(len + orv::kFrameOverhead);
        if (!recvAll(reply.data() + 2, reply.size() - 2))
            return false;
        std::uint8_t err = 0;
        // CheckForError returns true on an error reply, so the result is negated.
        return !orv::CheckForError(reply.data(), reply.size(), err);
    }
    bool configure(std::uint8_t count, std::int32_t size)
    {
        Bytes r;
        Bytes sb;
        // The record size goes out as 16 bits, which holds both shapes used here (5001 and 40004).
        orv::putBE16(sb, static_cast<std::uint32_t>(size));
        return exchange("SC", {count}, r) && exchange("SB", sb, r);
    }
    bool record(int size, Bytes& out)
    {
        Bytes r;
        if (!exchange("RM", {}, r))
            return false;
        out.clear();
        while (static_cast<int>(out.size()) < size) {
            const int want = std::min(kChunk, size - static_cast<int>(out.size()));
            Bytes p;
            orv::putBE16(p, static_cast<std::uint32_t>(out.size()));
            orv::putBE16(p, static_cast<std::uint32_t>(want));
            // Bytes 8 up to the last two are taken as samples; the size check of 11 guarantees at
            // least one.
            if (!exchange("GB", p, r) || r.size() < 11)
                return false;
            out.insert(out.end(), r.begin() + 8, r.end() - 2);
        }
        return true;
    }

private:
    // recv may return fewer bytes than asked, so it is repeated; 0 (peer closed) or -1 fails the
    // exchange.
    bool recvAll(std::uint8_t* p, std::size_t n)
    {
        while (n > 0) {
            const ssize_t got = ::recv(fd_, p, n, 0);
            if (got <= 0)
                return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }
    int fd_ = -1;
};

// Session must offer open, configure and record; a fresh simulator and session are made per
// benchmark run, and setup stays outside the timed loop.
template <typename Session>
void recordsPerSecond(benchmark::State& state, std::uint8_t channels, int size)
{
    SimThread sim;
    Session s;
    if (!s.open(sim.port()) || !s.configure(channels, size)) {
        state.SkipWithError("could not set up the session");
        return;
    }
    Bytes record;
    for (auto _ : state) {
        if (!s.record(size, record)) {
            state.SkipWithError("record failed");
            return;
        }
        benchmark::DoNotOptimize(record.data());
    }
    // kIsRate divides the iteration count by elapsed time, giving records per second.
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

// A reply delayed 200 ms: the CPU time of the whole process over each wait.
constexpr int kSlowReplyMs = 200;

orv::sim::SimOptions slowSerial()
{
    orv::sim::SimOptions o;
    // Only GN replies are held back, so setup stays fast and each timed GetSerialNumber waits the
    // full delay.
    o.faults.delayMs = {{"GN", kSlowReplyMs}};
    return o;
}

void slowReplyWaitLink(benchmark::State& state)
{
    SimThread sim(slowSerial());
    LinkSession s;
    if (!s.open(sim.port())) {
        state.SkipWithError("could not set up the session");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = processCpuSeconds();
        std::string serial;
        // Blocks until the reply arrives; only the CPU spent inside this call is added to cpu.
        s.link.GetSerialNumber(s.err, serial);
        cpu += processCpuSeconds() - c0;
        if (serial.size() != 14) {
            state.SkipWithError("no serial number");
            return;
        }
    }
    // cpu_share is CPU per wait over the 200 ms delay, e.g. 2 ms of CPU per wait gives 0.01.
    state.counters["cpu_ms_per_wait"] = cpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["cpu_share"] = cpu * 1000.0 / (static_cast<double>(state.iterations()) * kSlowReplyMs);
}

// Reference: the same wait processing messages in a loop that never sleeps.
void slowReplyWaitSpinning(benchmark::State& state)
{
    SimThread sim(slowSerial());
    LinkSession s;
    if (!s.open(sim.port())) {
        state.SkipWithError("could not set up the session");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = processCpuSeconds();
        const Bytes frame = orv::buildFrame("GN", {});
        s.client.write(frame.data(), frame.size());
        // Twenty buffered bytes are taken as the whole reply; the loop runs messages and reads
        // without any sleep, and clearInput empties the buffer so the next iteration starts clean.
        while (s.client.buffered() < 20) {
            s.loop.processMessages();
            s.client.receive();
        }
        s.client.clearInput();
        cpu += processCpuSeconds() - c0;
    }
    state.counters["cpu_ms_per_wait"] = cpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["cpu_share"] = cpu * 1000.0 / (static_cast<double>(state.iterations()) * kSlowReplyMs);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    struct Shape {
        const char* name;
        std::uint8_t channels;
        int size;
    } shapes[] = {{"1ch_5001", 1, 5001}, {"4ch_40004", 4, 40004}};
    for (const auto& sh : shapes) {
        const std::uint8_t ch = sh.channels;
        const int size = sh.size;
        // Real time is used because the simulator answers on another thread, so the main thread's
        // CPU time would not cover the exchange.
        benchmark::RegisterBenchmark((std::string("record/") + sh.name + "/ScopeLink").c_str(),
                                     [=](benchmark::State& st) { recordsPerSecond<LinkSession>(st, ch, size); })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("record/") + sh.name + "/raw_blocking").c_str(),
                                     [=](benchmark::State& st) { recordsPerSecond<RawClient>(st, ch, size); })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
    // Five iterations fixed, since each one waits at least 200 ms.
    benchmark::RegisterBenchmark("slow_reply_200ms/ScopeLink_wait", slowReplyWaitLink)
        ->Iterations(5)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("slow_reply_200ms/spinning_wait", slowReplyWaitSpinning)
        ->Iterations(5)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
