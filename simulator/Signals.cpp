/*
 * Models each input's waveform as a pure function of time. parseInputSignal turns "kind,key=value"
 * text into an InputSignal, checking each key's range and then the rules that span fields.
 * cleanValue dispatches on the kind to the waveform helpers. periods() converts time into a count
 * of the signal's own periods, and both the waveforms and nextEvent read that same count, so
 * events line up with the drawn shapes. signalValue adds noise drawn from a hash of channel and
 * nanosecond time, so repeated reads of one instant agree.
 */
#include "simulator/Signals.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

namespace orv::sim {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct KindName {
    SignalKind kind;
    const char* name;
};
// Used both for parsing and by kindName; names must stay unique because parseInputSignal keeps the
// last entry that matches.
constexpr KindName kKinds[] = {
    {SignalKind::Dc, "dc"},
    {SignalKind::Sine, "sine"},
    {SignalKind::Square, "square"},
    {SignalKind::Triangle, "triangle"},
    {SignalKind::CrankHall, "crank-hall"},
    {SignalKind::CrankInductive, "crank-inductive"},
    {SignalKind::Injector, "injector"},
    {SignalKind::Ignition, "ignition"},
};

// Starts from the struct defaults and overrides only what differs by kind. A bare "dc" reads
// exactly 0 V with no noise. The inductive crank peaks at 2 V at 1000 rpm.
InputSignal defaultsFor(SignalKind kind)
{
    InputSignal s;
    s.kind = kind;
    switch (kind) {
    case SignalKind::Dc:
        s.offset = 0.0;
        s.noise = 0.0;
        break;
    case SignalKind::CrankInductive:
        s.amp = 2.0;
        break;
    default:
        break;
    }
    return s;
}

// Base frequency in Hz of the signal's own period (the firing interval for
// ignition, one revolution for the crank, one engine cycle for the injector).
double baseFrequency(const InputSignal& s)
{
    // Example at 800 rpm with 4 cylinders: crank 13.33 Hz, injector 6.67 Hz (one injection every
    // two revolutions), ignition 26.67 Hz.
    switch (s.kind) {
    case SignalKind::Sine:
    case SignalKind::Square:
    case SignalKind::Triangle:
        return s.freq;
    case SignalKind::CrankHall:
    case SignalKind::CrankInductive:
        return s.rpm / 60.0;
    case SignalKind::Injector:
        return s.rpm / 120.0;
    case SignalKind::Ignition:
        return s.rpm / 120.0 * s.cylinders;
    case SignalKind::Dc:
        break;
    }
    return 0.0;
}

// Position in periods: whole part = event number, fraction = place in the period.
double periods(const InputSignal& s, double t) { return t * baseFrequency(s) + s.phase / 360.0; }

// Gives a result in [0, m) even for negative a, which the floor of periods produces for negative
// time or phase: positiveMod(-1, 4) = 3.
long long positiveMod(long long a, long long m) { return ((a % m) + m) % m; }

double crank(const InputSignal& s, double t)
{
    const double u = periods(s, t);
    const double rev = u - std::floor(u);
    // Example with 60 teeth and 2 missing: rev 0.975 gives toothPos 58.5. That is tooth 58, which
    // is not below present (58), so the sensor is in the gap.
    const double toothPos = rev * s.teeth;
    const int tooth = static_cast<int>(std::floor(toothPos));
    const double within = toothPos - tooth;
    const int present = s.teeth - s.missing;
    if (s.kind == SignalKind::CrankHall) {
        if (tooth >= present)
            return s.low; // the gap: no tooth passes the sensor
        return within < s.duty ? s.high : s.low;
    }
    // Inductive: the voltage is the rate of change of flux, so its amplitude
    // follows the speed; the gap gives one slow, larger swing.
    const double a = s.amp * s.rpm / 1000.0;
    // a scales with speed: amp 2 at 800 rpm gives 1.6 V.
    if (tooth < present)
        return a * std::sin(kTwoPi * within);
    // g runs from 0 to 1 across the missing teeth, so the gap shows one full inverted sine cycle
    // at 1.6 times the tooth amplitude.
    const double g = (toothPos - present) / s.missing;
    return -1.6 * a * std::sin(kTwoPi * g);
}

double injector(const InputSignal& s, double t)
{
    const double f = baseFrequency(s);
    const double u = periods(s, t);
    const double tau = (u - std::floor(u)) / f; // seconds since the driver switched on
    // width is in ms. With 3 ms the driver holds the line low for 3 ms while its voltage ramps
    // from 0.35 V to 0.75 V.
    const double open = s.width * 1e-3;
    if (tau < open)
        return 0.35 + 0.4 * tau / open; // driver saturation voltage rising with the current
    const double dt = tau - open;
    constexpr double clampTime = 150e-6;
    if (dt < clampTime)
        return s.spike * (1.0 - 0.08 * dt / clampTime); // coil energy dumped at the clamp voltage
    // The decay starts at 0.92 of the spike, where the clamp ramp ended (1 − 0.08), so the
    // waveform stays continuous. It then settles to battery with a 40 µs time constant.
    const double after = dt - clampTime;
    double v = s.battery + (0.92 * s.spike - s.battery) * std::exp(-after / 40e-6);
    // The pintle closing shows as a small bump shortly afterwards.
    const double bump = (dt - 0.8e-3) / 0.15e-3;
    // A Gaussian bump of 1.5 V centred 0.8 ms after closing, about 0.15 ms wide.
    v += 1.5 * std::exp(-bump * bump);
    return v;
}

double ignitionFiring(const InputSignal& s, double tau, int cylinder)
{
    // The peak varies by cylinder index within ±6 %, so successive firings show slightly different
    // firing lines.
    const double pk = s.peak * (1.0 + 0.06 * std::sin(1.7 * cylinder + 0.5));
    constexpr double rise = 25e-6;
    constexpr double fall = 100e-6;
    const double burnEnd = s.burnMs * 1e-3;
    if (tau < rise)
        return pk * tau / rise;
    if (tau < fall)
        return s.burn + (pk - s.burn) * std::exp(-(tau - rise) / 15e-6);
    // setParameter keeps burn-time above 0.1 ms, so burnEnd − fall is positive and x runs from 0
    // to 1. Over that span the spark line falls from 1.15 to 0.85 of burn, with a 7 kHz ripple.
    if (tau < burnEnd) {
        // The spark line sags as the gap heats; the mixture makes it ripple.
        const double x = (tau - fall) / (burnEnd - fall);
        return s.burn * (1.15 - 0.3 * x) + 0.08 * s.burn * std::sin(kTwoPi * 7000.0 * tau);
    }
    // The rest of the coil energy rings out.
    const double r = tau - burnEnd;
    return 1.5 * s.burn * std::exp(-r / 0.4e-3) * std::cos(kTwoPi * 4000.0 * r);
}

double ignition(const InputSignal& s, double t)
{
    const double f = baseFrequency(s);
    const double u = periods(s, t);
    // Index of the most recent firing interval start.
    long long last = static_cast<long long>(std::floor(u));
    long long step = 1;
    if (s.cylinder > 0) {
        // A coil of one cylinder fires every `cylinders` firing intervals.
        step = s.cylinders;
        // Steps back to the latest index that equals cylinder − 1 modulo cylinders. Example with 4
        // cylinders, cylinder 2 and u 10.4: last is 10, positiveMod(9, 4) is 1, so last becomes 9.
        last -= positiveMod(last - (s.cylinder - 1), s.cylinders);
    }
    const double tau = (u - static_cast<double>(last)) / f;
    // Time remaining until this coil's next firing, `step` intervals after last.
    const double untilNext = (static_cast<double>(last + step) - u) / f;
    // A single-coil signal always passes the same index here, so it keeps one peak variant.
    double v = ignitionFiring(s, tau, static_cast<int>(positiveMod(last, s.cylinders)));
    const double dwell = s.dwellMs * 1e-3;
    // The ring begins one dwell before the next firing; d is the time since the primary switched
    // on.
    if (untilNext < dwell) {
        // The primary switching on shows as a short damped ring.
        const double d = dwell - untilNext;
        v -= 0.08 * s.peak * std::exp(-d / 0.1e-3) * std::cos(kTwoPi * 15000.0 * d);
    }
    return v;
}

// Mixes a 64-bit value into a well-spread hash; used only to make the noise repeatable.
std::uint64_t splitmix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

double gaussian(int channel, double t)
{
    // Time is rounded to whole nanoseconds. The channel is placed in bits 58 and up, so channels
    // 1..4 draw different values at the same instant.
    const auto ns = static_cast<std::uint64_t>(std::llround(t * 1e9));
    const std::uint64_t h1 = splitmix(ns ^ (static_cast<std::uint64_t>(channel) << 58));
    const std::uint64_t h2 = splitmix(h1);
    // Box–Muller transform. u1 is kept off zero so the log stays finite. The result has unit
    // variance and is scaled to the rms value by signalValue.
    const double u1 = (static_cast<double>(h1 >> 11) + 1.0) * 0x1.0p-53; // (0, 1]
    const double u2 = static_cast<double>(h2 >> 11) * 0x1.0p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * u2);
}

bool parseNumber(std::string_view text, double& out)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // Rejects trailing text such as "5V", as well as inf and nan, so every value stored is finite.
    return ec == std::errc() && p == end && std::isfinite(out);
}

// "a,,b" gives three parts with an empty middle, and empty text gives one empty part, so parts[0]
// always exists.
std::vector<std::string_view> splitOn(std::string_view text, char sep)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

bool setParameter(InputSignal& s, std::string_view key, double v, std::string& error)
{
    // On failure need records the message. Each checked key assigns only when need succeeds,
    // through the && short circuit.
    auto need = [&](bool ok, const char* what) {
        if (!ok)
            error = std::string(key) + " must be " + what;
        return ok;
    };
    // The whole-number and range checks come before each int cast, so the cast value always fits.
    auto whole = [](double x) { return x == std::floor(x); };
    if (key == "freq")
        return need(v > 0 && v <= 1e8, "above 0 and at most 1e8 Hz") && (s.freq = v, true);
    if (key == "amp")
        return need(v >= 0, "0 or more") && (s.amp = v, true);
    // "level" is an alias that sets the same field as offset.
    if (key == "offset" || key == "level")
        return s.offset = v, true;
    if (key == "low")
        return s.low = v, true;
    if (key == "high")
        return s.high = v, true;
    if (key == "duty")
        return need(v > 0 && v < 1, "between 0 and 1") && (s.duty = v, true);
    if (key == "rpm")
        return need(v > 0 && v <= 20000, "above 0 and at most 20000") && (s.rpm = v, true);
    if (key == "teeth")
        return need(whole(v) && v >= 2 && v <= 400, "a whole number from 2 to 400") && (s.teeth = int(v), true);
    if (key == "missing")
        return need(whole(v) && v >= 0 && v <= 10, "a whole number from 0 to 10") && (s.missing = int(v), true);
    if (key == "width")
        return need(v > 0 && v <= 100, "above 0 and at most 100 ms") && (s.width = v, true);
    if (key == "battery")
        return s.battery = v, true;
    if (key == "spike")
        return s.spike = v, true;
    if (key == "peak")
        return s.peak = v, true;
    if (key == "burn")
        return s.burn = v, true;
    if (key == "burn-time")
        return need(v > 0.1 && v <= 20, "above 0.1 and at most 20 ms") && (s.burnMs = v, true);
    if (key == "dwell")
        return need(v >= 0 && v <= 50, "from 0 to 50 ms") && (s.dwellMs = v, true);
    if (key == "cylinders")
        return need(whole(v) && v >= 1 && v <= 16, "a whole number from 1 to 16") && (s.cylinders = int(v), true);
    if (key == "cylinder")
        return need(whole(v) && v >= 0 && v <= 16, "a whole number from 0 to 16") && (s.cylinder = int(v), true);
    if (key == "sync")
        return need(v == 0 || v == 1, "0 or 1") && (s.sync = v != 0, true);
    if (key == "phase")
        return s.phase = v, true;
    if (key == "noise")
        return need(v >= 0, "0 or more") && (s.noise = v, true);
    // Unknown keys are rejected rather than ignored.
    error = "unknown signal parameter \"" + std::string(key) + "\"";
    return false;
}

} // namespace

const char* kindName(SignalKind kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return k.name;
    // Returns "?" for a kind that is not in the table.
    return "?";
}

bool parseInputSignal(std::string_view text, InputSignal& out, std::string& error)
{
    const auto parts = splitOn(text, ',');
    const KindName* found = nullptr;
    for (const auto& k : kKinds)
        if (parts[0] == k.name)
            found = &k;
    if (!found) {
        error = "unknown signal kind \"" + std::string(parts[0]) + "\"";
        return false;
    }
    // Keys are applied in order, so a repeated key keeps its last value.
    InputSignal s = defaultsFor(found->kind);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t eq = parts[i].find('=');
        double v = 0;
        if (eq == std::string_view::npos || !parseNumber(parts[i].substr(eq + 1), v)) {
            error = "expected key=number, got \"" + std::string(parts[i]) + "\"";
            return false;
        }
        if (!setParameter(s, parts[i].substr(0, eq), v, error))
            return false;
    }
    // These checks run after all keys are read, so key order does not matter. For example,
    // "teeth=2,missing=2" fails here, which guarantees at least one tooth.
    if (s.missing >= s.teeth) {
        error = "missing must be below teeth";
        return false;
    }
    if (s.cylinder > s.cylinders) {
        error = "cylinder must be at most cylinders";
        return false;
    }
    // `out` is written only on success, so on any error the caller's signal is left unchanged.
    out = s;
    return true;
}

double cleanValue(const InputSignal& s, double t)
{
    switch (s.kind) {
    case SignalKind::Dc:
        return s.offset;
    case SignalKind::Sine:
        return s.offset + s.amp * std::sin(kTwoPi * periods(s, t));
    case SignalKind::Square: {
        const double u = periods(s, t);
        // Square uses low and high, not offset and amp.
        return (u - std::floor(u)) < s.duty ? s.high : s.low;
    }
    case SignalKind::Triangle: {
        const double u = periods(s, t);
        const double w = u - std::floor(u);
        // The triangle reads −amp at w 0, 0 at w 0.25, +amp at w 0.5, and back to −amp at w 1.
        return s.offset + (w < 0.5 ? s.amp * (4.0 * w - 1.0) : s.amp * (3.0 - 4.0 * w));
    }
    case SignalKind::CrankHall:
    case SignalKind::CrankInductive:
        return crank(s, t);
    case SignalKind::Injector:
        return injector(s, t);
    case SignalKind::Ignition:
        return ignition(s, t);
    }
    return 0.0;
}

double signalValue(const InputSignal& s, int channel, double t)
{
    const double v = cleanValue(s, t);
    // With zero noise the hash is skipped and the clean value is returned exactly.
    return s.noise > 0 ? v + s.noise * gaussian(channel, t) : v;
}

bool nextEvent(const InputSignal& s, double t, double horizon, SignalEvent& out)
{
    const double f = baseFrequency(s);
    if (f <= 0)
        return false;
    // Event m sits where periods() reaches m (+ the gap's place for the crank).
    double at = 0.0;
    if (s.kind == SignalKind::CrankHall || s.kind == SignalKind::CrankInductive)
        at = static_cast<double>(s.teeth - s.missing) / s.teeth;
    const double u = periods(s, t) - at;
    // ceil places the event at or after t. Example: a 1000 Hz sine at t 1.2 ms gives u 1.2, m 2
    // and an event at 2 ms.
    long long m = static_cast<long long>(std::ceil(u));
    // Kinds without a cylinder count cycle their cylinder numbers through 0..3.
    long long cylinders = s.kind == SignalKind::Ignition || s.kind == SignalKind::Injector ? s.cylinders : 4;
    if (s.kind == SignalKind::Ignition && s.cylinder > 0)
        m += positiveMod((s.cylinder - 1) - m, cylinders); // the coil's own firings only
    // Inverts periods() to turn the event index back into time.
    const double time = (static_cast<double>(m) + at - s.phase / 360.0) / f;
    if (time - t > horizon)
        return false;
    out.time = time;
    out.cylinder = static_cast<int>(positiveMod(m, cylinders));
    return true;
}

bool marksCylinderOne(const InputSignal& s) { return s.kind == SignalKind::Ignition && s.sync; }

} // namespace orv::sim
