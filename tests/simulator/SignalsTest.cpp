// The input signals as functions of time, and the simulator's command line.
#include "simulator/Signals.h"
#include "simulator/SimOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orv::sim;

namespace {

// Parses a signal description and fails the test with the parser's message if it is refused;
// either way it returns whatever s holds.
InputSignal parsed(const char* text)
{
    InputSignal s;
    std::string error;
    EXPECT_TRUE(parseInputSignal(text, s, error)) << text << ": " << error;
    return s;
}

// Samples the noise-free signal over [t0, t0 + span) every dt.
std::vector<double> trace(const InputSignal& s, double t0, double span, double dt)
{
    std::vector<double> v;
    // t is stepped by repeated addition, so rounding can make the sample count differ by one from
    // span / dt.
    for (double t = t0; t < t0 + span; t += dt)
        v.push_back(cleanValue(s, t));
    return v;
}

TEST(SimSignals, HallCrankShowsItsTeethAndTheGap)
{
    // 600 rpm is 0.1 s per revolution; 60 tooth places with 2 missing leave 58 teeth switching
    // between 0 and 5 V.
    const InputSignal s = parsed("crank-hall,rpm=600,teeth=60,missing=2,high=5,low=0");
    const double dt = 2e-6;
    // One revolution, starting in the gap before tooth 0 (at t = 0).
    std::vector<double> v = trace(s, -0.001, 0.1, dt);
    // Counts upward crossings of the 2.5 V midpoint over one revolution.
    int rising = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
        rising += v[i - 1] < 2.5 && v[i] >= 2.5;
    int longestLow = 0;
    int low = 0;
    // Scans [0.05, 0.15) s, which holds the gap before the second revolution's tooth 0 at 0.1 s.
    for (double x : trace(s, 0.05, 0.1, dt)) {
        low = x < 2.5 ? low + 1 : 0;
        longestLow = std::max(longestLow, low);
    }
    EXPECT_EQ(rising, 58);
    // A tooth pitch is 100 ms / 60; the gap stays low for two pitches and the half after the last tooth.
    EXPECT_NEAR(longestLow * dt, 2.5 * 0.1 / 60, 2 * dt);
}

TEST(SimSignals, InductiveCrankGrowsWithSpeedAndSwingsWideAtTheGap)
{
    auto peak = [](const InputSignal& s, double from, double to) {
        double m = 0;
        for (double t = from; t < to; t += 1e-6)
            m = std::max(m, std::abs(cleanValue(s, t)));
        return m;
    };
    // At 1000 rpm a revolution takes 0.06 s; amp=2 gives 2 V on the teeth, and tripling the speed
    // triples the peak to 6 V.
    const InputSignal slow = parsed("crank-inductive,rpm=1000,amp=2");
    const InputSignal fast = parsed("crank-inductive,rpm=3000,amp=2");
    const double revSlow = 0.06;
    EXPECT_NEAR(peak(slow, 0, revSlow * 0.9), 2.0, 0.01);                       // the teeth
    EXPECT_NEAR(peak(fast, 0, revSlow / 3 * 0.9), 6.0, 0.03);
    // The last two tooth places of a revolution, from 58/60 of it onward, swing to 1.6 times the
    // amplitude.
    EXPECT_NEAR(peak(slow, revSlow * 58 / 60, revSlow), 1.6 * 2.0, 0.02);       // the gap
    SignalEvent e;
    // nextEvent from 1 ms finds the start of the gap at 0.06 × 58/60 = 0.058 s.
    ASSERT_TRUE(nextEvent(slow, 0.001, 1.0, e));
    EXPECT_NEAR(e.time, revSlow * 58 / 60, 1e-9) << "the event is the start of the gap";
}

TEST(SimSignals, InjectorIsPulledLowThenSpikes)
{
    const InputSignal s = parsed("injector,rpm=1200,width=2.5,battery=14,spike=65");
    const double cycle = 0.1; // 120 / 1200 s
    const std::vector<double> v = trace(s, 0.0, cycle, 1e-6);
    int lowSamples = 0;
    for (double x : v)
        lowSamples += x < 1.0;
    // The line is pulled below 1 V for the 2.5 ms width, within two samples; the spike peaks at 65
    // V, and mid-cycle the line rests at 14 V.
    EXPECT_NEAR(lowSamples * 1e-6, 2.5e-3, 2e-6);
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 65.0, 0.01);
    EXPECT_NEAR(v[v.size() / 2], 14.0, 0.05) << "at rest the injector shows the battery";
}

TEST(SimSignals, IgnitionFiresEveryCylinderOrOnlyItsOwn)
{
    // Counts upward crossings of 10 V, which only the 16 V firing lines reach.
    auto firings = [](const InputSignal& s, double span) {
        int n = 0;
        double prev = 0;
        for (double t = 0; t < span; t += 2e-6) {
            const double v = cleanValue(s, t);
            n += prev < 10.0 && v >= 10.0;
            prev = v;
        }
        return n;
    };
    // 120 / 1500 = 0.08 s is two revolutions, in which each cylinder fires once: 4 firings, 6 with
    // six cylinders, and 1 when only cylinder=3's coil is shown.
    const double cycle = 120.0 / 1500; // two revolutions
    EXPECT_EQ(firings(parsed("ignition,rpm=1500,cylinders=4,peak=16"), cycle), 4);
    EXPECT_EQ(firings(parsed("ignition,rpm=1500,cylinders=6,peak=16"), cycle), 6);
    EXPECT_EQ(firings(parsed("ignition,rpm=1500,cylinders=4,cylinder=3,peak=16"), cycle), 1);

    // Firing line, then the spark line near the burn voltage for the burn time.
    const InputSignal s = parsed("ignition,rpm=1500,peak=16,burn=3,burn-time=1.2");
    SignalEvent e;
    ASSERT_TRUE(nextEvent(s, 0.001, 1.0, e));
    double top = 0;
    // The firing line reaches the peak voltage, within 7 %, in the first 0.1 ms after the event.
    for (double t = e.time; t < e.time + 1e-4; t += 1e-6)
        top = std::max(top, cleanValue(s, t));
    EXPECT_NEAR(top, 16.0, 16.0 * 0.07);
    double sum = 0;
    int n = 0;
    // Averages the spark line from 0.2 ms to 1.1 ms after firing, inside the 1.2 ms burn, where it
    // should sit near burn=3 V.
    for (double t = e.time + 0.2e-3; t < e.time + 1.1e-3; t += 1e-6, ++n)
        sum += cleanValue(s, t);
    EXPECT_NEAR(sum / n, 3.0, 0.3);
}

TEST(SimSignals, IgnitionEventsNameTheirCylinder)
{
    const InputSignal s = parsed("ignition,rpm=1200,cylinders=4");
    // Firings are 0.1 s / 4 = 25 ms apart.
    const double interval = 120.0 / 1200 / 4;
    SignalEvent e;
    // From 2.5 intervals the next firing is at 3 intervals and is named cylinder 3; the one after
    // that wraps to cylinder 0, so the names count from 0.
    ASSERT_TRUE(nextEvent(s, 2.5 * interval, 1.0, e));
    EXPECT_NEAR(e.time, 3 * interval, 1e-12);
    EXPECT_EQ(e.cylinder, 3);
    ASSERT_TRUE(nextEvent(s, e.time + 1e-6, 1.0, e));
    EXPECT_EQ(e.cylinder, 0);
    const InputSignal coil2 = parsed("ignition,rpm=1200,cylinders=4,cylinder=2");
    // On its own, cylinder=2 fires only in the slots named 1, so after 2.5 intervals its next
    // firing is slot 5, skipping slots 3 and 4.
    ASSERT_TRUE(nextEvent(coil2, 2.5 * interval, 1.0, e));
    EXPECT_NEAR(e.time, 5 * interval, 1e-12);
    EXPECT_EQ(e.cylinder, 1);
    // A constant signal has no events.
    EXPECT_FALSE(nextEvent(parsed("dc,level=2"), 0, 1.0, e));
}

TEST(SimSignals, PeriodicShapes)
{
    const InputSignal sine = parsed("sine,freq=50,amp=3,offset=1");
    // A quarter period of 50 Hz is 5 ms, where the sine reaches offset 1 plus amp 3 = 4.
    EXPECT_NEAR(cleanValue(sine, 0.005), 4.0, 1e-9);
    const InputSignal sq = parsed("square,freq=100,low=-1,high=4,duty=0.3");
    // At 100 Hz with duty 0.3, the square is high for the first 3 ms of each 10 ms period.
    EXPECT_EQ(cleanValue(sq, 0.0029), 4.0);
    EXPECT_EQ(cleanValue(sq, 0.0031), -1.0);
    const InputSignal tri = parsed("triangle,freq=10,amp=2");
    // The 10 Hz triangle starts at -amp, peaks at the half period (0.05 s) and crosses zero again
    // at three quarters (0.075 s).
    EXPECT_NEAR(cleanValue(tri, 0.0), -2.0, 1e-9);
    EXPECT_NEAR(cleanValue(tri, 0.05), 2.0, 1e-9);
    EXPECT_NEAR(cleanValue(tri, 0.075), 0.0, 1e-9);
}

TEST(SimSignals, NoiseIsGaussianAndRepeatableInTime)
{
    // signalValue adds noise to the clean value; over 20000 samples the mean must stay within
    // 0.005 of zero and the RMS near noise=0.1.
    const InputSignal s = parsed("dc,level=1,noise=0.1");
    double sum = 0, sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double d = signalValue(s, 1, i * 1e-6) - 1.0;
        sum += d;
        sq += d * d;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.005);
    EXPECT_NEAR(std::sqrt(sq / n), 0.1, 0.005);
    // The noise is a function of input and time: the same call repeats exactly, and another input
    // gives a different value.
    EXPECT_EQ(signalValue(s, 2, 0.123), signalValue(s, 2, 0.123));
    EXPECT_NE(signalValue(s, 1, 0.123), signalValue(s, 2, 0.123)) << "each input has its own noise";
}

TEST(SimSignals, RejectsMalformedDescriptions)
{
    InputSignal s;
    std::string error;
    // Each description breaks one rule: an unknown kind, a key without a value, a non-numeric,
    // negative or NaN number, an unknown key, every tooth missing, a cylinder beyond the count,
    // full duty, or a sync value outside its set.
    for (const char* bad : {"sawtooth", "sine,freq", "sine,freq=abc", "sine,freq=-1", "sine,colour=3",
                            "crank-hall,teeth=10,missing=10", "ignition,cylinders=4,cylinder=5", "square,duty=1",
                            "ignition,sync=2", "sine,freq=nan"}) {
        EXPECT_FALSE(parseInputSignal(bad, s, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// Puts a program name in front as argv[0], so the options start at argv[1] as on a real command
// line.
ParseOutcome parse(std::vector<const char*> args, SimOptions& o, std::string& error)
{
    args.insert(args.begin(), "orvento-sim");
    return parseSimOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(SimCommandLine, ReadsEveryOption)
{
    SimOptions o;
    std::string error;
    // Uses both the "--name value" and "--name=value" forms; lower-case input letters, command
    // codes and error codes are all accepted.
    ASSERT_EQ(parse({"--listen", "0.0.0.0:2100", "--device=131", "--serial", "X", "--firmware", "3.7", "--signal",
                     "b=injector,rpm=900", "--trace", "--instant", "--no-greeting", "--greeting-without-marker",
                     "--fail-command", "sd=ep", "--bad-checksum", "gn", "--split-reply", "GB", "--split-pause", "15",
                     "--delay-reply", "RM=250", "--close-after", "7", "--bad-calibration"},
                    o, error),
              ParseOutcome::Run)
        << error;
    EXPECT_EQ(o.listenHost, "0.0.0.0");
    EXPECT_EQ(o.listenPort, 2100);
    EXPECT_EQ(o.instrument.device, 131);
    EXPECT_EQ(o.instrument.serial, "X");
    EXPECT_EQ(o.instrument.major, 3);
    EXPECT_EQ(o.instrument.minor, 7);
    // Input letter b is index 1, and only inputs given on the command line are marked in
    // signalGiven.
    EXPECT_EQ(o.instrument.signals[1].kind, SignalKind::Injector);
    EXPECT_EQ(o.instrument.signals[1].rpm, 900);
    EXPECT_TRUE(o.instrument.signalGiven[1]);
    EXPECT_FALSE(o.instrument.signalGiven[0]);
    EXPECT_TRUE(o.trace);
    // --instant turns realtime off.
    EXPECT_FALSE(o.instrument.realtime);
    EXPECT_TRUE(o.faults.noGreeting);
    EXPECT_TRUE(o.faults.greetingWithoutMarker);
    EXPECT_EQ(o.faults.failCommand.at("SD"), "EP");
    EXPECT_TRUE(o.faults.badChecksum.count("GN"));
    EXPECT_TRUE(o.faults.splitReply.count("GB"));
    EXPECT_EQ(o.faults.splitPauseMs, 15);
    EXPECT_EQ(o.faults.delayMs.at("RM"), 250);
    EXPECT_EQ(o.faults.closeAfter, 7);
    EXPECT_TRUE(o.instrument.badCalibration);
}

TEST(SimCommandLine, RefusesBadOptions)
{
    // Each set breaks one rule: a host without a port, port 70000 above 65535, device 256 beyond
    // one byte, a fifteen-character serial, firmware without a minor part, input E, an unknown
    // signal kind, an unknown or missing error code, a negative delay, a close count of zero, a
    // value on the --trace flag, a missing value, and an unknown option.
    const std::vector<std::vector<const char*>> bad = {
        {"--listen", "localhost"},      {"--listen", "1.2.3.4:70000"}, {"--device", "256"},
        {"--serial", "FIFTEEN-CHARS-X"}, {"--firmware", "2"},           {"--signal", "E=sine"},
        {"--signal", "A=wobble"},        {"--fail-command", "SD=EX"},   {"--fail-command", "SD"},
        {"--delay-reply", "GN=-5"},      {"--close-after", "0"},        {"--trace=1"},
        {"--device"},                    {"--frobnicate"},
    };
    for (const auto& args : bad) {
        SimOptions o;
        std::string error;
        EXPECT_EQ(parse(args, o, error), ParseOutcome::Error) << args[0];
        EXPECT_FALSE(error.empty());
    }
    SimOptions o;
    std::string error;
    // --help is neither a run nor an error; it has its own outcome.
    EXPECT_EQ(parse({"--help"}, o, error), ParseOutcome::Help);
}

} // namespace
