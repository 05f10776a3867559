// The program-side trigger rules as pure functions: the level in the source's
// displayed units, the threshold watch, the pre-trigger limits and text, and
// the single-capture search over the source's trace.
#pragma once

#include "display/ChartModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

inline constexpr double kLevelLimit = 1.5; // usable level span is -1.5 .. +1.5

// What the trigger rules need to know about the source channel.
struct TriggerSource {
    double R = 20.0;       // full-scale value of its range
    double Factor = 1.0;   // probe factor
    double Offset = 0.0;   // probe offset, volts
    double D = 0.0;        // DC offset, volts
    double Bi = 1.0;       // 1.0 bipolar, 0.5 unipolar
    int I1 = 0, I2 = -1;   // invert pair
    double S = 0.0;        // YZero + YShiftCalc of its shift record
    bool inverted = false; // TChannel.Invert
};

// T(Level): the level in displayed units (what the threshold text shows).
double levelDisplayed(const TriggerSource& c, double level);
// The level that puts the trigger at the screen position `y` (chart units) of
// the level line.
double levelFromLinePosition(const TriggerSource& c, double y);
// Threshold text: the displayed level in fixed notation, precision 6 and two
// decimals, directly followed by the unit.
std::string thresholdText(const TriggerSource& c, double level, const std::string& dimension);

// TrigRFPM from the side of the middle line the displayed level `t` lies on:
// 1/3 for slope 1, 2/4 for slope 2; any other slope keeps `current`.
std::uint8_t slopeButtonFor(int slope, double t, double midleLine, std::uint8_t current);
// Slope of a slope button: 1 for 1 and 3, 2 for 2 and 4, otherwise `current`.
std::uint8_t slopeOfButton(std::uint8_t trigRFPM, std::uint8_t current);

// The automatic-threshold watch: true when `level` is no longer between 70 %
// and 100 % of the automatic point `p` (both in level units, counted from 0).
bool thresholdDrifted(double level, double p);

// One manual threshold step of 0.2 / R in level units, clamped to ±1.5.
double thresholdStep(double level, double R, int direction);

// The pre-trigger limit: never in the last tenth of the record.
std::int32_t clampPreTrigger(std::int32_t preTrigger, int ch1MaxData);

// Decimals of the pre-trigger text for a record of `spanUs` µs.
int preTriggerDigits(std::int64_t spanUs);

// The single-capture search over the source's trace.
struct SingleCaptureInput {
    const std::vector<ChartPoint>* points = nullptr; // the source's trace series
    TriggerSource source;
    int preTrigger = 0;
    int slope = 0;
    double level = 0.0;      // Scope.Trigger.Level
    double maxVolts = 0.0;   // maximum and minimum of the source's last record
    double minVolts = 0.0;
    double midleLine = 0.0;
    std::uint8_t trigRFPM = 1;
};
struct SingleCaptureResult {
    bool capture = false;
    std::uint8_t trigRFPM = 1; // the slope button after the check
};
SingleCaptureResult singleCaptureSearch(const SingleCaptureInput& in);

} // namespace orv
