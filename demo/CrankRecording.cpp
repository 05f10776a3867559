/*
 * Synthesizes the demo recording. crankVolts sums derivative-of-Gaussian bumps from the teeth near
 * a wheel angle, and makeCrankFrame samples that signal over one screen, with seeded Gaussian
 * noise, into channel A of a fixed lab-scope configuration. makeDemoRecording builds three such
 * frames at rising speeds with fixed seeds, so each run yields the same samples.
 */
#include "demo/CrankRecording.h"

#include "link/ScopeTables.h"

#include <cmath>
#include <random>

namespace orv {

namespace {

// 360 / 60 gives 6 degrees between tooth positions.
constexpr double kPitch = 360.0 / kCrankTeeth; // degrees between tooth positions
// 0.28 x 6 gives 1.68 degrees.
constexpr double kSigma = 0.28 * kPitch;       // width of one tooth's flux bump

// The angle difference folded into -180..180.
double wrapDegrees(double d)
{
    // fmod keeps the sign of d, so the result starts in -360..360 and the two steps fold it into
    // range. For example, 350 becomes -10 and -190 becomes 170.
    d = std::fmod(d, 360.0);
    if (d >= 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

TScope crankScope()
{
    TScope s;
    s.ScopeType.setBytes("Orvento 3   ZEFA");
    s.SerialNo.setBytes("DEMO MODE");
    s.ScopeHardware = TScopeHardware{5, 132, 2, 0, 9, 9, 9};
    s.ScopeMode = UNIVERSAL_SCOPE;
    s.TPS.TPSIndex = kCrankTimebaseStep;
    s.TPS.TPSText.setBytes(CTimePerSample[kCrankTimebaseStep]);
    s.TPS.TimePerSample = CTimePerSampleR[kCrankTimebaseStep];
    s.TPS.Fast = true;
    s.TPS.DoubleBuffer = 1;
    s.BufferSize = kCrankSamples;
    s.ActiveChannels = 0;
    s.Trigger.Channel = 1;
    s.Trigger.Slope = 1;
    s.Trigger.Level = 0.3;
    s.Trigger.Mode = 1;
    for (int c = 1; c <= 4; ++c) {
        TChannel& ch = s.channel(c);
        ch.Active = c == 1;
        ch.ChannelType.Name.setBytes("No scaled");
        ch.ChannelType.ProbeCaption.setBytes("1:1");
        ch.ChannelType.Dimension.setBytes("V");
        ch.ChannelType.Factor = 1.0;
        ch.ChannelType.Offset = 0.0;
        ch.Index = 5; // ±10 V on the seven-range family
        ch.ValueText.setBytes(CchannelDividersZefa[5]);
        ch.AC = true;
        ch.Invert = false;
        ch.Bipolar = true;
    }
    return s;
}

} // namespace

double crankVolts(double degrees, double amplitude)
{
    // Each tooth's flux rises and falls as it passes; the coil sees the
    // derivative: a positive swing, then a negative one, peaking at
    // +-amplitude for a lone tooth.
    double v = 0;
    // Only the teeth within 3 pitches (18 degrees) of the nearest one are summed. That distance is
    // more than 10 sigma, where a bump has decayed to nothing visible.
    const int nearest = static_cast<int>(std::floor(degrees / kPitch + 0.5));
    for (int j = nearest - 3; j <= nearest + 3; ++j) {
        // Folding modulo 60 maps negative j and angles past one turn into 0..59. Positions 58 and
        // 59 are skipped as the missing teeth.
        const int tooth = ((j % kCrankTeeth) + kCrankTeeth) % kCrankTeeth;
        if (tooth >= kCrankTeeth - kCrankMissing)
            continue;
        const double u = wrapDegrees(degrees - j * kPitch) / kSigma;
        // u x exp(0.5 - 0.5u²) peaks at 1 when u = 1. A lone tooth therefore gives +amplitude at u
        // = -1, before its centre, and -amplitude at u = 1, after it.
        v += -amplitude * u * std::exp(0.5 - 0.5 * u * u);
    }
    return v;
}

T_WaveForm makeCrankFrame(const CrankSignal& signal)
{
    T_WaveForm f;
    f.Scope = crankScope();
    std::mt19937 gen(signal.seed);
    std::normal_distribution<double> noise(0.0, signal.noiseVolts);
    // For example, 1200 rpm x 0.002 V/rpm gives 2.4 V.
    const double amplitude = signal.voltsPerRpm * signal.rpm;
    const double screenSeconds = CTimePerSampleR[kCrankTimebaseStep] / 1e6;
    const double dt = screenSeconds / (kCrankSamples - 1);
    // For example, 1200 rpm is 20 turns per second, which is 7200 degrees per second.
    const double degreesPerSecond = signal.rpm / 60.0 * 360.0;
    f.ChAData.ChData.resize(kCrankSamples);
    for (int i = 0; i < kCrankSamples; ++i)
        f.ChAData.ChData[static_cast<std::size_t>(i)] =
            crankVolts(degreesPerSecond * dt * i, amplitude) + noise(gen);
    return f;
}

std::vector<T_WaveForm> makeDemoRecording()
{
    std::vector<T_WaveForm> frames;
    const double speeds[] = {1200, 2400, 3600};
    // The three frames get seeds 11, 12 and 13.
    std::uint32_t seed = 11;
    for (double rpm : speeds) {
        CrankSignal s;
        s.rpm = rpm;
        s.voltsPerRpm = 0.002;
        s.seed = seed++;
        frames.push_back(makeCrankFrame(s));
    }
    return frames;
}

} // namespace orv
