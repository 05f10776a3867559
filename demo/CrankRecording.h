// The demo recording: an inductive crankshaft sensor in front of a 60-2 trigger
// wheel, recorded at three engine speeds.  Each tooth passing the sensor gives
// an AC swing (positive, then negative) whose size grows with speed; the gap
// of two missing teeth shows as a flat stretch framed by larger swings.
#pragma once

#include "history/WaveRecords.h"

#include <cstdint>
#include <vector>

namespace orv {

struct CrankSignal {
    double rpm = 1200;            // engine speed
    double voltsPerRpm = 0.0035;  // swing amplitude per rpm
    double noiseVolts = 0.05;     // standard deviation of the added noise
    std::uint32_t seed = 1;
};

inline constexpr int kCrankTeeth = 60;    // tooth positions on the wheel
inline constexpr int kCrankMissing = 2;   // missing teeth: positions 58 and 59
inline constexpr int kCrankTimebaseStep = 12; // 50 ms per screen
inline constexpr int kCrankSamples = 5001;

// The sensor voltage at a wheel angle in degrees (no noise).
double crankVolts(double degrees, double amplitude);

// One frame of the recording: channel A only, ±20 V range, 5001 samples over 50 ms.
T_WaveForm makeCrankFrame(const CrankSignal& signal);

// The recording: three frames at 1200, 2400 and 3600 rpm (1, 2 and 3 wheel
// turns per screen, so each frame loops seamlessly when replayed).
std::vector<T_WaveForm> makeDemoRecording();

} // namespace orv
