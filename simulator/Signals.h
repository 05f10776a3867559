// The signals the simulated instrument sees on its four inputs: each is a pure
// function of time (seconds since the simulator started), so records taken one
// after another show a running engine, and the trigger search and the record
// itself read the same waveform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::sim {

enum class SignalKind {
    Dc,             // a constant level
    Sine,
    Square,
    Triangle,
    CrankHall,      // crank sensor, Hall type: square teeth, missing-tooth gap held low
    CrankInductive, // crank sensor, inductive: amplitude grows with speed, large swing at the gap
    Injector,       // low-side driven injector: battery, pulled low while open, inductive spike on closing
    Ignition,       // secondary ignition: firing line, spark line, coil ringing, dwell start
};

// One input's signal.  Fields a kind does not use are ignored.
struct InputSignal {
    SignalKind kind = SignalKind::Sine;
    double freq = 1000.0;   // Hz: sine, square, triangle
    double amp = 5.0;       // V peak: sine, triangle; crank-inductive at 1000 rpm
    double offset = 0.0;    // V added to sine and triangle; the level of dc
    double low = 0.0;       // V: square, crank-hall
    double high = 5.0;      // V: square, crank-hall
    double duty = 0.5;      // high fraction of the period (square) or of a tooth (crank-hall)
    double rpm = 800.0;     // engine speed: crank, injector, ignition
    int teeth = 60;         // crank wheel positions, including the missing ones
    int missing = 2;        // missing teeth that form the gap
    double width = 3.0;     // ms the injector is held open
    double battery = 13.8;  // V: injector supply
    double spike = 60.0;    // V: injector clamp voltage on closing
    double peak = 15.0;     // V at the input: ignition firing line
    double burn = 3.0;      // V at the input: ignition spark line
    double burnMs = 1.5;    // ms of spark duration
    double dwellMs = 3.0;   // ms of coil charging before each spark
    int cylinders = 4;      // ignition and injector: engine cylinders
    int cylinder = 0;       // ignition: 0 = a distributor coil firing every cylinder, k = coil of cylinder k only
    bool sync = true;       // ignition: the cylinder-one pickup is attached
    double phase = 0.0;     // degrees of the signal's own period (the firing interval for ignition)
    double noise = 0.02;    // V rms of added Gaussian noise
};

const char* kindName(SignalKind kind);

// Parses "KIND[,key=value...]" (kinds: dc, sine, square, triangle, crank-hall,
// crank-inductive, injector, ignition).  Returns false with a message on error.
bool parseInputSignal(std::string_view text, InputSignal& out, std::string& error);

// The noise-free waveform in volts at time t.
double cleanValue(const InputSignal& s, double t);

// The waveform with its noise; the noise is a fixed function of the channel and
// the time in whole nanoseconds, so the same instant always reads the same.
double signalValue(const InputSignal& s, int channel, double t);

// A repeating event of the signal (a spark, an injection, the crank gap, the
// start of a period) at or after t.  `cylinder` is 0 for cylinder one.
struct SignalEvent {
    double time = 0.0;
    int cylinder = 0;
};
// False when the signal has no events (dc) or none within `horizon` seconds.
bool nextEvent(const InputSignal& s, double t, double horizon, SignalEvent& out);

// Whether the signal tells which event belongs to cylinder one (an ignition
// signal with its cylinder-one pickup).
bool marksCylinderOne(const InputSignal& s);

} // namespace orv::sim
