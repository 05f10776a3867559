// The demo signal source: buffers of raw samples in the instrument's own
// format (one byte per sample, 128 = 0 V, channels interleaved), with sine,
// triangle and pulse signals, flat channels and a replayed recording.  The
// instrument's trigger is imitated by generating a longer record per channel,
// searching it for the trigger point and cutting the buffer out around it.
//
// Everything the generator reads from the rest of the program is passed in
// (DemoContext), so the simulator can serve the same signals.
#pragma once

#include "demo/DemoRandom.h"
#include "link/ScopeRecords.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace orv {

// Signal kinds (TParamSet::FunctType).
inline constexpr std::uint8_t ZeroType = 0;
inline constexpr std::uint8_t PulseType = 1;
inline constexpr std::uint8_t SineType = 2;
inline constexpr std::uint8_t TriaType = 3;
inline constexpr std::uint8_t FromFile = 4;

// The description of one channel's signal.
struct TParamSet {
    std::uint8_t FunctType = ZeroType;
    bool syn = false;          // this channel is the trigger source
    std::int32_t step = 1;     // +1 / -1: pulse polarity, first triangle direction
    std::uint8_t number = 1;   // channel 1..4
    double fraq = 0;           // Hz (sine, pulse), kHz (triangle)
    double pulselen = 0;       // pulse width, fraction of the period
    double ampl = 0;           // volts, converted in place to raw units
    double offcet = 0;         // pulse base in volts, converted in place (pulse only)
    std::int32_t zeronum = -1; // pulse / negative half-wave at which suppression starts
    std::int32_t zerolen = -1; // number of suppressed pulses
    std::int32_t last0 = -1;   // samples of low level after a completed tooth sequence
    std::int32_t last1 = -1;   // periods of the long pulse that follows
};

// What the generator takes from the running program.
struct DemoContext {
    TScope* Scope = nullptr;        // live configuration (GoLabScope empties its probe names)
    int TrigRFPM = 1;               // trigger mode of the slope buttons: 1, 3 rising; 2, 4 falling
    double MidleLine = 0;           // middle line of the trigger channel kept by the buffer processing
    bool AutomotiveButtonDown = false;
    bool ButtonSensorsDown = false; // the sensors category of the automotive tests
    double ScopeADCOffset = 0;      // channel A's DC offset (replay)
    double ScopeABi = 1;            // channel A's bipolar factor (replay)
    std::array<double, 7> AChannelDividersAll{0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
    std::filesystem::path WorkDir;  // the recording is WorkDir/Demo/<name>
};

// The demo counterpart of a single four-channel measurement for the
// uninterrupted mode: A = 5 sin(step), B = -5 / +5, C = 5 step / 90,
// D = -2 step / 90.
std::array<double, 4> RunOneMeasurementDemo(int step);

class DemoGenerator {
public:
    explicit DemoGenerator(RandomSource& random);

    // Entry point: fills `Data` with one buffer of `datasize` bytes.
    bool FillDemoData(DemoContext& ctx, int datasize, std::vector<std::uint8_t>& Data);
    // The laboratory test pattern.
    bool GoLabScope(DemoContext& ctx, std::vector<std::uint8_t>& Data);
    // Generates the channels in trigger order; always true.
    bool SetChannels(DemoContext& ctx, std::array<TParamSet, 4> sets, std::vector<std::uint8_t>& Data);
    // Loads channel A of a recording for replay; false when the file is
    // missing, unreadable or holds fewer than three frames.
    bool GetDataFromFile(DemoContext& ctx, const std::string& Name);

    // One channel of each kind into the output buffer (the set's `number`
    // selects the channel; SetChannels picks the routine by `FunctType`).
    void MoreChZero(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data);
    void MoreChPulse(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data);
    void MoreChSine(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data);
    void MoreChTriangle(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data);
    void MoreChTest(DemoContext& ctx, const TParamSet& set, std::vector<std::uint8_t>& Data);

    // Module state, readable for tests and the simulator.
    int DataSize = 0;
    int Kdata = 0;
    int first = 0;                      // trigger point in Data1, 0 = none
    int pt = 0;                         // window start
    std::vector<std::uint8_t> Data1;    // the long record of one channel
    std::vector<std::uint8_t> sData1;   // the window cut out of it
    std::vector<double> RData;          // the recording to replay, volts

private:
    // One channel of kind `kind` into the output buffer.
    void MoreCh(DemoContext& ctx, TParamSet set, std::uint8_t kind, std::vector<std::uint8_t>& Data);
    // Generators: fill Data1 and search it for the trigger point.
    void ZeroChannel(const TParamSet& set);
    void Pulse(const TParamSet& set);
    void Sine(const TParamSet& set);
    void Triangle(const TParamSet& set);
    void Test(const TParamSet& set);
    void Synchro();

    enum class Gen { Sine, Test, Triangle, Pulse };
    bool isTrigger(Gen g, int prev, int cur, double s) const;

    int channelCount() const;
    double screenMicros() const;
    double fullScale(int number) const;
    std::uint8_t raw(double x) const;
    void ensureRData(std::size_t n);

    RandomSource& random_;
    DemoContext* ctx_ = nullptr;
    int pos_ = 0, steppos_ = 0, tianstep_ = 0; // triangle state
};

} // namespace orv
