/*
 * Generates demo scope buffers. FillDemoData picks the channel descriptions, either an automotive
 * sensor preset or the lab pattern, and SetChannels runs MoreCh for each channel, trigger channel
 * first. MoreCh converts the description to raw units and lets one generator fill Data1, a record
 * Kdata buffers long, while searching it for a trigger point stored in `first`. Synchro then cuts
 * a DataSize window around that point into sData1, and MoreCh interleaves it into the output.
 * `first` is reset only for the trigger channel, so later channels reuse its trigger point and
 * stay aligned. Every routine reads the scope through ctx_, which each entry point sets first.
 */
#include "demo/DemoGenerator.h"

#include "history/WaveformFile.h"
#include "link/ScopeTables.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// No buffer the demo acquisition asks for comes near this; it only bounds
// what a damaged configuration could make the generator allocate.
constexpr int kMaxDataSize = 4 * static_cast<int>(kWaveSamples);

// Arguments follow TParamSet's field order from FunctType on, skipping syn and number, which
// callers fill in afterwards.
TParamSet makeSet(std::uint8_t kind, std::int32_t step, double fraq, double pulselen, double ampl,
                  double offcet, std::int32_t zeronum, std::int32_t zerolen, std::int32_t last0,
                  std::int32_t last1)
{
    TParamSet s;
    s.FunctType = kind;
    s.step = step;
    s.fraq = fraq;
    s.pulselen = pulselen;
    s.ampl = ampl;
    s.offcet = offcet;
    s.zeronum = zeronum;
    s.zerolen = zerolen;
    s.last0 = last0;
    s.last1 = last1;
    return s;
}

} // namespace

std::array<double, 4> RunOneMeasurementDemo(int step)
{
    // Sine takes step in radians; B is -5 only for negative steps, so step 0 gives +5. Example
    // step 90: C = 5, D = -2.
    return {5.0 * std::sin(static_cast<double>(step)), step < 0 ? -5.0 : 5.0, 5.0 * step / 90.0,
            -2.0 * step / 90.0};
}

// RData starts as 40001 zeros; ensureRData only ever grows it.
DemoGenerator::DemoGenerator(RandomSource& random) : RData(40001, 0.0), random_(random) {}

int DemoGenerator::channelCount() const
{
    // ActiveChannels 1 means two interleaved channels and 2 means four; 0 or any other value is
    // treated as a single channel.
    switch (ctx_->Scope->ActiveChannels) {
    case 1: return 2;
    case 2: return 4;
    default: return 1;
    }
}

double DemoGenerator::screenMicros() const
{
    // A TPSIndex outside 0..17 is clamped to the nearest end.
    const int step = std::clamp<std::int32_t>(ctx_->Scope->TPS.TPSIndex, 0, 17);
    return CTimePerSampleR[static_cast<std::size_t>(step)];
}

double DemoGenerator::fullScale(int number) const
{
    // `number` is 1-based; the channel's range index is clamped to 0..6.
    const int index = std::clamp<std::int32_t>(ctx_->Scope->channel(number).Index, 0, 6);
    return AchannelDividersZefa[static_cast<std::size_t>(index)];
}

// Trunc(x) + 128, clamped to a byte.  A value that is not a number (a zero
// period) is stored as 0 V.
std::uint8_t DemoGenerator::raw(double x) const
{
    if (std::isnan(x))
        return 128;
    // Clamping to ±1000 first keeps infinities in range. Example: -3.7 truncates to -3 and gives
    // 125; 200 gives 328 and is clipped to 255.
    const double t = std::trunc(std::clamp(x, -1000.0, 1000.0)) + 128.0;
    return static_cast<std::uint8_t>(std::clamp(t, 0.0, 255.0));
}

void DemoGenerator::ensureRData(std::size_t n)
{
    // Only grows, so samples past n survive.
    if (RData.size() < n)
        RData.resize(n, 0.0);
}

// ---- Entry points -----------------------------------------------------------

bool DemoGenerator::FillDemoData(DemoContext& ctx, int datasize, std::vector<std::uint8_t>& Data)
{
    // Stored first: channelCount, screenMicros and the generators read the scope through ctx_.
    ctx_ = &ctx;
    DataSize = std::clamp(datasize, 0, kMaxDataSize);
    // Data is grown to DataSize but never shrunk here; MoreCh for the trigger channel reassigns it
    // to exactly DataSize bytes.
    if (Data.size() < static_cast<std::size_t>(DataSize))
        Data.resize(static_cast<std::size_t>(DataSize), 0);
    const int s = DataSize / channelCount();
    // Kdata is how many buffers long each channel's record is, and fewer samples per channel get a
    // longer record. Example: 8000 bytes over two channels gives s = 4000, so Kdata = 4 and a
    // 32000-sample record.
    Kdata = s > 5001 ? 3 : s > 1001 ? 4 : s > 201 ? 20 : 100;

    const TScope& scope = *ctx.Scope;
    // The preset applies only with both buttons down and one of the channel A sensor names below;
    // any other case falls through to the lab pattern.
    if (ctx.AutomotiveButtonDown && ctx.ButtonSensorsDown) {
        const std::string name = scope.ChannelA.ChannelType.InternalName.bytes();
        std::array<TParamSet, 4> sets;
        bool preset = true;
        if (name == "ABS Analogue") {
            sets.fill(makeSet(SineType, -1, 200, -1, 0.8, -1, -1, -1, -1, -1));
        } else if (name == "ABS Digital") {
            sets.fill(makeSet(PulseType, 1, 300, 0.12, 1.6, 0, -1, -1, 0, 0));
        } else if (name == "CKP Hall" || name == "CKP Inductive") {
            // All four channels get the crank tooth description; channel A alone becomes a pulse
            // train (Hall) or the replayed recording (Inductive). SetChannels skips the FromFile
            // kind unless a single channel is active.
            sets.fill(makeSet(ZeroType, 1, 300, 0.5, 5, 0, 22, 2, 2, 4));
            sets[0].FunctType = name == "CKP Hall" ? PulseType : FromFile;
        } else {
            preset = false;
        }
        if (preset) {
            for (int c = 0; c < 4; ++c) {
                sets[static_cast<std::size_t>(c)].number = static_cast<std::uint8_t>(c + 1);
                // Only the channel matching Trigger.Channel is marked as trigger source; if that
                // names no channel 1..4, none is.
                sets[static_cast<std::size_t>(c)].syn = scope.Trigger.Channel == c + 1;
            }
            return SetChannels(ctx, sets, Data);
        }
    }
    return GoLabScope(ctx, Data);
}

bool DemoGenerator::GoLabScope(DemoContext& ctx, std::vector<std::uint8_t>& Data)
{
    ctx_ = &ctx;
    // Clears the displayed probe names of all four channels in the live configuration.
    for (int c = 1; c <= 4; ++c)
        ctx.Scope->channel(c).ChannelType.Name.setBytes("");
    // A: 10 V sine at 2000 Hz; B: 16 V positive pulses at 3000 Hz, 12 % wide; C: inverted 15 V
    // pulses at 4000 Hz, half width; D: 15 V triangle with fraq in kHz.
    std::array<TParamSet, 4> sets{
        makeSet(SineType, -1, 2000, -1, 10, -1, -1, -1, -1, -1),
        makeSet(PulseType, 1, 3000, 0.12, 16, 0, -1, -1, 0, 0),
        makeSet(PulseType, -1, 4000, 0.5, 15, 0, -1, -1, 0, 0),
        makeSet(TriaType, 1, 4, 0.5, 15, -1, -1, -1, -1, -1),
    };
    for (int c = 0; c < 4; ++c) {
        sets[static_cast<std::size_t>(c)].number = static_cast<std::uint8_t>(c + 1);
        sets[static_cast<std::size_t>(c)].syn = ctx.Scope->Trigger.Channel == c + 1;
    }
    return SetChannels(ctx, sets, Data);
}

bool DemoGenerator::SetChannels(DemoContext& ctx, std::array<TParamSet, 4> sets,
                                std::vector<std::uint8_t>& Data)
{
    ctx_ = &ctx;
    const int trig = ctx.Scope->Trigger.Channel;
    // anyKind admits FromFile and other kinds above TriaType; otherwise such channels are left
    // untouched.
    auto gen = [&](int c, bool anyKind) {
        TParamSet& s = sets[static_cast<std::size_t>(c - 1)];
        if (anyKind || s.FunctType <= TriaType)
            MoreCh(ctx, s, s.FunctType, Data);
    };
    // The trigger channel must come first: MoreCh zeros the whole buffer and resets `first` for
    // it, and later channels reuse its trigger point. With two channels a trigger on channel 3 or
    // 4 generates nothing; with one channel only channel 1 is generated, of any kind.
    switch (ctx.Scope->ActiveChannels) {
    case 1:
        if (trig == 1) {
            gen(1, false);
            gen(2, false);
        } else if (trig == 2) {
            gen(2, false);
            gen(1, false);
        }
        break;
    case 2:
        if (trig >= 1 && trig <= 4)
            gen(trig, false);
        for (int c = 1; c <= 4; ++c)
            if (c != trig)
                gen(c, false);
        break;
    default:
        gen(1, true);
        break;
    }
    return true;
}

void DemoGenerator::MoreChZero(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data)
{
    MoreCh(ctx, set, ZeroType, Data);
}
void DemoGenerator::MoreChPulse(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data)
{
    MoreCh(ctx, set, PulseType, Data);
}
void DemoGenerator::MoreChSine(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data)
{
    MoreCh(ctx, set, SineType, Data);
}
void DemoGenerator::MoreChTriangle(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data)
{
    MoreCh(ctx, set, TriaType, Data);
}
void DemoGenerator::MoreChTest(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data)
{
    MoreCh(ctx, set, FromFile, Data);
}

// The set is a copy: amplitudes are converted to raw units in it, so the
// caller's descriptions never accumulate the conversion.
void DemoGenerator::MoreCh(DemoContext& ctx, TParamSet set, std::uint8_t kind, std::vector<std::uint8_t>& Data)
{
    ctx_ = &ctx;
    const int N = channelCount();
    const double FS = fullScale(set.number);
    // Volts become raw steps at 127 per full scale. Example: 10 V on a 20 V range gives 63.5
    // steps. Flat channels keep their amplitude unconverted.
    if (kind != ZeroType)
        set.ampl = set.ampl * 127.0 / FS;
    if (kind == PulseType)
        set.offcet = set.offcet * 127.0 / FS;
    if (kind == TriaType) {
        // len is the ramp length in samples, half a period with fraq in kHz. Example: BufferSize
        // 8001, screenMicros 1000, four channels, 4 kHz gives 8000·1000/(1000·2·4·4) = 250. The
        // ramp counters restart for every triangle channel.
        const double len = (static_cast<double>(ctx.Scope->BufferSize) - 1.0) * 1000.0 /
                           (screenMicros() * 2.0 * N * set.fraq);
        // A ramp is at least one sample long (a zero length would divide by zero).
        steppos_ = std::isfinite(len) ? static_cast<int>(std::clamp(std::trunc(len), 1.0, 1e9)) : 1;
        pos_ = steppos_;
        tianstep_ = 0;
    }
    // Only the trigger channel clears `first` and zeros the output, so the channels generated
    // after it write into the same cleared buffer.
    if (set.syn) {
        first = 0;
        Data.assign(static_cast<std::size_t>(DataSize), 0);
    }

    switch (kind) {
    case ZeroType: ZeroChannel(set); break;
    case PulseType: Pulse(set); break;
    case SineType: Sine(set); break;
    case TriaType: Triangle(set); break;
    case FromFile: Test(set); break;
    // An unknown kind writes nothing to the output.
    default: return;
    }
    // Synchro uses `first` as this generator left it, or as the trigger channel's run left it.
    Synchro();

    // Interleave: sample j of channel c goes to j*N + c - 1.
    std::size_t at = static_cast<std::size_t>(std::clamp<int>(set.number, 1, 4) - 1);
    // Example with four channels: channel 3 fills bytes 2, 6, 10, …; only DataSize / N samples of
    // the window are used.
    const int count = DataSize / N;
    for (int j = 0; j < count && at < Data.size() && static_cast<std::size_t>(j) < sData1.size(); ++j) {
        Data[at] = sData1[static_cast<std::size_t>(j)];
        at += static_cast<std::size_t>(N);
    }
}

// ---- Trigger ------------------------------------------------------------------

bool DemoGenerator::isTrigger(Gen g, int prev, int cur, double s) const
{
    // prev and cur are raw bytes a few samples apart, s the generator's value before conversion; T
    // is the level in raw steps, 128 per 1.5 of Level. Modes 1 and 3 need Slope 1 and rising
    // bytes, 2 and 4 Slope 2 and falling ones; 1 and 2 want s at or above MidleLine, 3 and 4 below
    // it, but pulses face that test only in modes 1 and 4. Non-pulse signals also trigger when s
    // is within 2 % of T; otherwise the centred bytes must cross T.
    const TSynchronization& tr = ctx_->Scope->Trigger;
    // Example: Level 0.75 gives T = 64; in mode 1, s = 63 passes the 2 % test because 61.74 ≤ 64 ≤
    // 64.26.
    const double T = 128.0 * tr.Level / 1.5;
    const bool level0 = tr.Level == 0.0;
    const bool sineLike = g == Gen::Sine || g == Gen::Test;
    const bool pulse = g == Gen::Pulse;
    const double mid = ctx_->MidleLine;
    const double p = prev - 128.0;
    const double c = cur - 128.0;
    // The same 2 % test on magnitudes, used by the below-middle modes.
    const bool nearAbs = std::abs(0.98 * s) <= std::abs(T) && std::abs(1.02 * s) >= std::abs(T);

    switch (ctx_->TrigRFPM) {
    case 1:
        if (tr.Slope != 1 || !(prev < cur))
            return false;
        if (!(s >= mid || (sineLike && level0)))
            return false;
        if (!pulse && 0.98 * s <= T && 1.02 * s >= T)
            return true;
        return p <= T && T < c;
    case 3:
        if (tr.Slope != 1 || !(prev < cur))
            return false;
        if (!pulse && !(s < mid))
            return false;
        if (!pulse && nearAbs)
            return true;
        return p < T && T < c;
    case 2:
        if (tr.Slope != 2 || !(prev > cur))
            return false;
        if (!pulse && !(s >= mid || (sineLike && level0)))
            return false;
        if (!pulse && 0.98 * s <= T && (1.02 * s >= T || (sineLike && level0)))
            return true;
        // Triangles also accept a falling sample that lands exactly on T.
        return g == Gen::Triangle ? (c <= T && T < p) : (c < T && T < p);
    case 4:
        if (tr.Slope != 2 || !(prev > cur))
            return false;
        if (!(s < mid))
            return false;
        if (!pulse && nearAbs)
            return true;
        return c < T && T < p;
    default:
        return false;
    }
}

// ---- Generators -----------------------------------------------------------------

void DemoGenerator::ZeroChannel(const TParamSet& set)
{
    if (set.syn)
        first = 0;
    // No trigger search: if a flat channel is the trigger source, `first` stays 0 and Synchro
    // starts the window at random. Each sample is 127 or 128, one step of noise at 0 V.
    Data1.assign(static_cast<std::size_t>(DataSize) * static_cast<std::size_t>(Kdata), 0);
    for (auto& b : Data1)
        b = static_cast<std::uint8_t>(128 - random_.Random(2));
}

void DemoGenerator::Sine(const TParamSet& set)
{
    const int n = DataSize * Kdata;
    Data1.assign(static_cast<std::size_t>(n), 0);
    const int N = channelCount();
    // period is in samples per cycle. Example: 8001 bytes on two channels gives 4000 samples; with
    // screenMicros 1000 and 2000 Hz that is 2 cycles, so a 2000-sample period.
    const double period = ((DataSize - 1.0) / N) / (screenMicros() * set.fraq / 1e6);
    // The search skips the first buffer length so the pre-trigger part fits, and compares each
    // sample with the one 12 earlier.
    const int searchFrom = DataSize + 11;
    const int searchTo = (DataSize - 1) * (Kdata - 1) + 12;
    int halfWaves = 0;
    bool negative = false;
    bool suppressing = false;
    for (int k = 0; k < n; ++k) {
        const int e = -random_.Random(2);
        double x = (set.ampl + e) * std::sin(2 * 3.1415 * k / period);
        // With zeronum set, negative half-waves are counted. From the zeronum-th one, once it
        // falls below the sample 10 earlier, the line is held at 0 V (0.5 becomes byte 128). It is
        // released when a positive value rises above the sample 10 earlier, which restarts the
        // count.
        if (set.zeronum >= 0) {
            // Before the record the line is at 0 V.
            const int back = k >= 10 ? Data1[static_cast<std::size_t>(k - 10)] : 128;
            if (suppressing && x > 0 && x + 128 > back) {
                suppressing = false;
                halfWaves = 0;
            }
            if (!suppressing) {
                if (x < 0 && !negative) {
                    ++halfWaves;
                    negative = true;
                } else if (x > 0) {
                    negative = false;
                }
                if (halfWaves == set.zeronum && x < 0 && x + 128 < back)
                    suppressing = true;
            }
            if (suppressing)
                x = 0.5;
        }
        Data1[static_cast<std::size_t>(k)] = raw(x);
        if (first == 0 && k >= searchFrom && k <= searchTo &&
            isTrigger(Gen::Sine, Data1[static_cast<std::size_t>(k - 12)], Data1[static_cast<std::size_t>(k)], x))
            first = k;
    }
}

void DemoGenerator::Triangle(const TParamSet& set)
{
    const int n = DataSize * Kdata;
    Data1.assign(static_cast<std::size_t>(n), 0);
    // Relies on MoreCh having set steppos_, pos_ and tianstep_; d flips sign at every corner.
    int d = set.step;
    for (int k = 0; k < n; ++k) {
        const int e = random_.Random(2);
        ++tianstep_;
        if (k > pos_) {
            pos_ += steppos_;
            tianstep_ = 0;
            d = -d;
        }
        // The value runs from d·A at a corner through 0 at mid-ramp to -d·A; e.g. steppos_ 250
        // gives 0 at tianstep_ 125. Noise adds 0 or 1 step.
        const double x = d * (set.ampl + e) * (1.0 - 2.0 * tianstep_ / steppos_);
        Data1[static_cast<std::size_t>(k)] = raw(x);
        // The search starts one buffer length in, compares with the sample 5 earlier and has no
        // upper bound.
        if (first == 0 && k >= DataSize - 1 && k >= 5 &&
            isTrigger(Gen::Triangle, Data1[static_cast<std::size_t>(k - 5)], Data1[static_cast<std::size_t>(k)], x))
            first = k;
    }
}

void DemoGenerator::Pulse(const TParamSet& set)
{
    Data1.assign(static_cast<std::size_t>(DataSize) * static_cast<std::size_t>(Kdata), 0);
    const int N = channelCount();
    // P is the period and W the pulse width in samples, derived as in Sine.
    const double P = ((DataSize - 1.0) / N) / (screenMicros() * set.fraq / 1e6);
    const double W = P * set.pulselen;
    const int last = (DataSize - 1) * Kdata;
    const int searchFrom = DataSize + 1;
    const int searchTo = (DataSize - 1) * (Kdata - 1) + 2;
    const int lastTooth = set.zeronum + set.zerolen - 1;

    int n = 1;          // period counter
    int z = 0;          // tooth counter
    bool highSeen = false;
    bool tail = false;
    double x = 0;
    for (int k = 0; k <= last; ++k) {
        const int e = -random_.Random(2);
        // For period n the pulse is high after L = B - W up to B; the sample after B counts the
        // next period and is high too. Example P = 100, W = 12, n = 13: low up to 100, high from
        // 101 to 113.
        const double B = W + (n - W) * P;
        const double L = B - W;
        // step -1 inverts both levels; noise lowers them by 0 or 1 step.
        const double high = set.step * (e + set.ampl + set.offcet);
        const double low = set.step * (e + set.offcet);
        // Teeth zeronum through lastTooth are drawn at low level, giving missing teeth; the crank
        // preset (zeronum 22, zerolen 2) blanks teeth 22 and 23.
        const bool suppressed = set.zeronum <= z && z <= lastTooth;

        // After the last tooth, when last1 > 0, comes a tail: low for last0 samples past B, then
        // high for last1 periods.
        if (k > B + set.last0 + set.last1 * P)
            tail = false;
        if (tail) {
            if (k <= B + set.last0)
                x = low;
            else if (k <= B + set.last0 + set.last1 * P)
                x = high;
            // otherwise the previous sample's value stays
        } else if (k > B) {
            ++n;
            x = suppressed ? low : high;
        } else if (k <= L) {
            x = low;
            // A tooth is counted on the first low sample after a high stretch, blanked teeth
            // included; after lastTooth the count restarts at 0. With zeronum -1 no tooth is
            // blanked and z only grows.
            if (highSeen) {
                highSeen = false;
                if (z == lastTooth) {
                    z = 0;
                    tail = set.last1 > 0;
                } else {
                    ++z;
                }
            }
        } else {
            x = suppressed ? low : high;
            highSeen = true;
        }
        Data1[static_cast<std::size_t>(k)] = raw(x);
        if (first == 0 && k >= searchFrom && k <= searchTo &&
            isTrigger(Gen::Pulse, Data1[static_cast<std::size_t>(k - 2)], Data1[static_cast<std::size_t>(k)], x))
            first = k;
    }
}

void DemoGenerator::Test(const TParamSet& /*set*/)
{
    // Replay goes on whatever GetDataFromFile returns; if it loaded nothing, RData keeps its
    // earlier values. DataSize then becomes the scope's buffer size, which Synchro and the
    // interleaving use.
    GetDataFromFile(*ctx_, "test1.wfd");
    DataSize = std::clamp<std::int32_t>(ctx_->Scope->BufferSize, 0, kMaxDataSize);
    const int n = DataSize * Kdata;
    Data1.assign(static_cast<std::size_t>(n), 0);
    ensureRData(static_cast<std::size_t>(n));
    const int index = std::clamp<std::int32_t>(ctx_->Scope->ChannelA.Index, 0, 6);
    const double fs = ctx_->AChannelDividersAll[static_cast<std::size_t>(index)];
    const int searchFrom = DataSize + 11;
    const int searchTo = (DataSize - 1) * (Kdata - 1) + 12;
    for (int k = 0; k < n; ++k) {
        const int e = -random_.Random(2);
        // Volts to raw steps: 128 steps per channel A range, divided by the bipolar factor, around
        // 128.
        const double x = (RData[static_cast<std::size_t>(k)] - ctx_->ScopeADCOffset) / fs * 128.0 / ctx_->ScopeABi + 128.0;
        // The byte wraps instead of clipping, as the instrument's counter would.
        const double t = std::trunc(x);
        const long long whole = std::isfinite(t) && std::abs(t) < 1e15 ? static_cast<long long>(t) : 128;
        Data1[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(static_cast<unsigned long long>(whole + e) & 0xFF);
        if (first == 0 && k >= searchFrom && k <= searchTo &&
            isTrigger(Gen::Test, Data1[static_cast<std::size_t>(k - 12)], Data1[static_cast<std::size_t>(k)], x))
            first = k;
    }
}

void DemoGenerator::Synchro()
{
    sData1.assign(static_cast<std::size_t>(DataSize), 0);
    pt = first - ctx_->Scope->Trigger.PreTrigger;
    // A zero Slope or no trigger found picks a random start in 0..DataSize-2; otherwise the window
    // opens PreTrigger samples before the trigger. Example first 9000, PreTrigger 500: the window
    // starts at 8500.
    const long long start = (ctx_->Scope->Trigger.Slope == 0 || first == 0) ? random_.Random(DataSize - 1) : pt;
    // Parts of the window outside the record read as 0 V.
    for (int i = 0; i < DataSize; ++i) {
        const long long at = start + i;
        sData1[static_cast<std::size_t>(i)] =
            at >= 0 && at < static_cast<long long>(Data1.size()) ? Data1[static_cast<std::size_t>(at)] : 128;
    }
}

// ---- Recording --------------------------------------------------------------------

bool DemoGenerator::GetDataFromFile(DemoContext& ctx, const std::string& Name)
{
    ctx_ = &ctx;
    const std::filesystem::path file = ctx.WorkDir / "Demo" / Name;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return false;
    WaveformReader reader;
    if (!reader.open(file))
        return false;
    // The file must hold at least two frames, since frame 1 is read.
    if (reader.maxWaveForm() < 2)
        return false;
    T_WaveForm frame;
    if (!reader.readFrame(1, frame))
        return false;

    const TWaveChData& a = frame.ChAData;
    const long long b1 = std::clamp<long long>(frame.Scope.BufferSize, 0, static_cast<long long>(kWaveSamples));
    // Example b1 = 5, Kdata = 3: fill = 12 and the sources run 0,1,2,3,4,1,2,3,4,1,2,3,4.
    const long long fill = (b1 - 1) * Kdata;          // last index of the periodic copy
    const long long span = (DataSize - 1LL) * Kdata;   // last index of the replay
    // Sized to cover both the periodic copy and the replay span.
    ensureRData(static_cast<std::size_t>(std::max<long long>({fill, span, 0}) + 1));

    // Channel A of the second frame, repeated: samples 0..B1-1, then 1..B1-1 again and again.
    for (long long i = 0; i <= fill; ++i) {
        // With fewer than two samples every position takes sample 0; b1 = 0 skips the loop.
        const long long src = (i == 0 || b1 < 2) ? 0 : 1 + (i - 1) % (b1 - 1);
        RData[static_cast<std::size_t>(i)] = a.sample(static_cast<std::size_t>(src));
    }
    // Compressed by two and doubled.
    if (span >= 0) {
        // Example span 10: positions 0..5 take old samples 0,2,…,10, then 5..10 repeat positions
        // 0..5, so the replay holds the half-rate signal twice.
        const long long h = span / 2;
        for (long long i = 0; i <= h; ++i)
            RData[static_cast<std::size_t>(i)] = RData[static_cast<std::size_t>(2 * i)];
        for (long long i = h; i <= span; ++i)
            RData[static_cast<std::size_t>(i)] = RData[static_cast<std::size_t>(i - h)];
    }
    return true;
}

} // namespace orv
