/*
 * Simulates the instrument's command handling. handle checks a frame's size, checksum, code and
 * parameter count, then dispatch applies the command to config_, takes or serves a record, and
 * builds the reply frame. Between commands the instrument keeps its configuration, the last
 * record, and two counters that shift the sampling instant of successive records and single
 * readings. reset restores the family's power-on settings.
 */
#include "simulator/Instrument.h"

#include "link/Frame.h"

#include <algorithm>
#include <cmath>

namespace orv::sim {

namespace {

// Mixes the device code and then each serial byte (xor, then multiply), so one setup always yields
// the same calibration seed.
std::uint64_t seedOf(const InstrumentSetup& s)
{
    std::uint64_t h = 1469598103934665603ull ^ s.device;
    for (unsigned char c : s.serial)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::vector<std::uint8_t> frameOf(const char* code, std::span<const std::uint8_t> data = {})
{
    return buildFrame(code, data);
}

// Expected parameter bytes per command; -1 for unknown codes.
int parameterCount(std::uint16_t code)
{
    // These counts must match what dispatch reads from p: dispatch indexes p without further
    // checks, relying on handle refusing any other length.
    switch (code) {
    case code2("IG"): case code2("GN"): case code2("BG"): case code2("CC"):
    case code2("RM"): case code2("R1"): case code2("GC"):
        return 0;
    case code2("SM"): case code2("SC"):
        return 1;
    case code2("SB"): case code2("SP"):
        return 2;
    case code2("SD"): case code2("SS"): case code2("SY"): case code2("ST"): case code2("GB"):
        return 4;
    default:
        return -1;
    }
}

} // namespace

Signals InstrumentSetup::defaultSignals()
{
    // A bench pattern that reads well at the power-on timebase (1 ms, ±20 V):
    // a sine, a logic-level pulse train, a triangle and an inductive crank sensor.
    Signals s;
    s[0].kind = SignalKind::Sine;
    s[0].freq = 2000;
    s[0].amp = 10;
    s[1].kind = SignalKind::Square;
    s[1].freq = 3000;
    s[1].low = 0;
    s[1].high = 12;
    s[1].duty = 0.25;
    s[2].kind = SignalKind::Triangle;
    s[2].freq = 1000;
    s[2].amp = 8;
    s[3].kind = SignalKind::CrankInductive;
    s[3].rpm = 3000;
    s[3].amp = 2;
    return s;
}

Instrument::Instrument(InstrumentSetup setup)
    : setup_(std::move(setup)),
      family_{sevenRangeDevice(setup_.device)},
      calibration_(family_.sevenRange, seedOf(setup_))
{
    reset();
}

void Instrument::reset()
{
    config_ = InstrumentConfig{};
    // Every input starts at the family's top range (7 or 5, ±20 V), with 200 ns or 2 µs interval
    // and 5001 or 501 samples.
    config_.ranges.fill(family_.topRange());
    config_.interval = family_.sevenRange ? 200 : 2;
    config_.bufferSize = family_.sevenRange ? 5001 : 501;
    // Clearing the record means a "GB" before any "RM" returns only its echoed parameters.
    record_ = TakenRecord{};
}

Signals Instrument::activeSignals() const
{
    Signals s = setup_.signals;
    if (!isDistributorMode(config_.mode))
        return s;
    // In the ignition modes an input without a chosen signal sees an ignition
    // coil: the one distributor coil on A, or the coil of cylinder k on input k.
    for (int k = 0; k < 4; ++k) {
        if (setup_.signalGiven[k])
            continue;
        InputSignal ig;
        ig.kind = SignalKind::Ignition;
        // In conventional mode all four inputs see the one coil; otherwise, for example, input C
        // (k = 2) sees cylinder 3.
        ig.cylinder = config_.mode == DISTRIBUTOR_CONVENTIONAL ? 0 : k + 1;
        s[k] = ig;
    }
    return s;
}

InstrumentReply Instrument::handle(std::span<const std::uint8_t> frame, double now)
{
    InstrumentReply r;
    // Too short to hold a code and a checksum, so it gets "ES".
    if (frame.size() < kFrameOverhead) {
        r.frame = frameOf("ES");
        return r;
    }
    // The checksum covers everything but its own two trailing bytes, high byte first.
    const TCheckSum cs = MeasCheckSum(frame.data(), frame.size() - 2);
    if (cs.Hbyte != frame[frame.size() - 2] || cs.Lbyte != frame[frame.size() - 1]) {
        r.frame = frameOf("ES");
        return r;
    }
    // Bytes 2 and 3 form the code big-endian, the same number code2 builds, e.g. "SM" gives
    // 0x534D.
    const auto code = static_cast<std::uint16_t>((frame[2] << 8) | frame[3]);
    const int expected = parameterCount(code);
    if (expected < 0) {
        r.frame = frameOf("EU");
        return r;
    }
    // Parameters lie between the code and the checksum: all bytes from index 4 except the frame
    // overhead.
    const auto params = frame.subspan(4, frame.size() - kFrameOverhead);
    if (static_cast<int>(params.size()) != expected) {
        r.frame = frameOf("EP");
        return r;
    }
    r.frame = dispatch(code, params, now, r);
    return r;
}

std::vector<std::uint8_t> Instrument::dispatch(std::uint16_t code, std::span<const std::uint8_t> p, double now,
                                               InstrumentReply& r)
{
    std::vector<std::uint8_t> d;
    switch (code) {
    case code2("IG"):
        // Hardware, Device, Major, Minor, fwClass, WiFi, Func
        d = {3, setup_.device, setup_.major, setup_.minor, 1, 0, 0};
        return frameOf("IG", d);
    case code2("GN"): {
        std::string text = setup_.serial.substr(0, 14);
        text.resize(14, ' ');
        d.assign(text.begin(), text.end());
        return frameOf("GN", d);
    }
    case code2("BG"):
        putBE16(d, static_cast<std::uint32_t>(family_.capacity()));
        return frameOf("BG", d);
    case code2("SM"):
        if (p[0] > CONTINUOUS)
            return frameOf("EP");
        config_.mode = p[0];
        return frameOf("SM", std::array<std::uint8_t, 1>{config_.mode});
    case code2("SC"):
        if (p[0] != 1 && p[0] != 2 && p[0] != 4)
            return frameOf("EP");
        config_.channels = p[0];
        return frameOf("SC", std::array<std::uint8_t, 1>{config_.channels});
    case code2("SD"):
        for (int k = 0; k < 4; ++k)
            if (!family_.validRange(p[k]))
                return frameOf("EP");
        // Ranges are copied only after all four pass, so a refused "SD" leaves the old ranges
        // intact.
        std::copy(p.begin(), p.end(), config_.ranges.begin());
        return frameOf("SD", config_.ranges);
    case code2("SS"):
        // For example, 10 sent to a seven-range instrument becomes 50 ns, and the reply echoes 50.
        config_.interval = std::clamp(getBE32(p.data()), family_.minInterval(), family_.maxInterval());
        putBE32(d, config_.interval);
        return frameOf("SS", d);
    case code2("SY"): {
        if (p[0] < 1 || p[0] > 4 || p[1] > 2)
            return frameOf("EP");
        config_.trigSource = p[0];
        config_.slope = p[1];
        const auto raw = static_cast<std::int16_t>(getBE16(p.data() + 2));
        // Read as signed; for example, 2000 becomes 1500 and -2000 becomes -1500.
        config_.level = std::clamp<std::int16_t>(raw, -1500, 1500);
        d = {config_.trigSource, config_.slope};
        putBE16(d, static_cast<std::uint16_t>(config_.level));
        return frameOf("SY", d);
    }
    case code2("SB"):
        // A size of 0 becomes 1, and anything above capacity becomes capacity.
        config_.bufferSize =
            static_cast<std::uint16_t>(std::clamp<std::uint32_t>(getBE16(p.data()), 1, family_.capacity()));
        putBE16(d, config_.bufferSize);
        return frameOf("SB", d);
    case code2("SP"):
        // Kept as sent; a record limits it to its own length.
        config_.preTrigger = static_cast<std::uint16_t>(getBE16(p.data()));
        putBE16(d, config_.preTrigger);
        return frameOf("SP", d);
    case code2("ST"):
        // Not clamped; 0 leaves the recorder its built-in wait.
        config_.timeLimit = getBE32(p.data());
        putBE32(d, config_.timeLimit);
        return frameOf("ST", d);
    case code2("CC"):
        // The reply is still sent; closeAfter tells the session to end once it is out.
        r.closeAfter = true;
        return frameOf("CC");
    case code2("RM"): {
        // Successive requests land at different points of the signals, as the
        // dead time between records of a real instrument varies.
        const double t0 = now + (recordsTaken_ % 97) * 13.7e-6;
        record_ = takeRecord(config_, family_, activeSignals(), calibration_, t0);
        ++recordsTaken_;
        if (setup_.realtime)
            r.delayMs = static_cast<int>(std::min<double>(kMaxRecordDelayMs, std::ceil(record_.seconds * 1000.0)));
        return frameOf("RM", std::array<std::uint8_t, 1>{record_.syncStatus});
    }
    case code2("GB"): {
        const std::size_t start = getBE16(p.data());
        const std::size_t size = getBE16(p.data() + 2);
        // The reply repeats the four parameter bytes, then the slice; for example, start 5000 and
        // size 100 on 5001 bytes adds one byte, and a start past the end adds none.
        d.assign(p.begin(), p.end());
        const auto& bytes = record_.bytes;
        if (start < bytes.size()) {
            const std::size_t end = std::min(bytes.size(), start + size);
            d.insert(d.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start),
                     bytes.begin() + static_cast<std::ptrdiff_t>(end));
        }
        return frameOf("GB", d);
    }
    case code2("R1"): {
        // The converter runs on its own clock: successive measurements within
        // one millisecond still fall on different instants.
        const double t = now + (singles_++ % 1000) * 7.3e-6;
        const Signals s = activeSignals();
        // One raw byte for each input A to D, whatever config_.channels says.
        for (int ch = 1; ch <= 4; ++ch)
            d.push_back(sampleNow(config_, family_, s, calibration_, ch, t));
        return frameOf("R1", d);
    }
    case code2("GC"):
        // With badCalibration the encoded block's trailing sum is wrong.
        return frameOf("GC", calibration_.encode(setup_.badCalibration));
    default:
        return frameOf("EU");
    }
}

} // namespace orv::sim
