/*
 * Implements the program-side trigger rules as free functions over a TriggerSource, using a level
 * in level units bounded by ±1.5. The functions convert that level to the source's displayed units
 * or from a chart position, map slopes to slope buttons and back, test threshold drift, step the
 * threshold and bound and format the pre-trigger. singleCaptureSearch combines levelDisplayed and
 * slopeButtonFor to decide whether the trace around the pre-trigger point crosses the level.
 */
#include "acquisition/TriggerRules.h"

#include "display/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace orv {

double levelDisplayed(const TriggerSource& c, double level)
{
    // Example with R 20, Offset 0, Factor 1 and D 0: level 0.75 gives 0.75 / 1.5 * 20 = 10
    // displayed units.
    return (level / kLevelLimit * c.R - c.Offset) * c.Factor - c.D;
}

double levelFromLinePosition(const TriggerSource& c, double y)
{
    // A zero R or I2 would divide by zero below, so such a source yields level 0.
    if (c.R == 0.0 || c.I2 == 0)
        return 0.0;
    // The unshifted chart position of the line, then the input voltage there.
    const double M = (c.I1 - y) / c.I2 - c.I2 * c.S;
    // Chart position M 1280 gives u = D + Offset, and each 1280 units away adds Bi * R.
    const double u = (M - 1280.0) * c.Bi / 1280.0 * c.R + c.D + c.Offset;
    return kLevelLimit * u / c.R;
}

std::string thresholdText(const TriggerSource& c, double level, const std::string& dimension)
{
    return formatFixed(levelDisplayed(c, level), 6, 2) + dimension;
}

std::uint8_t slopeButtonFor(int slope, double t, double midleLine, std::uint8_t current)
{
    if (slope == 1)
        return t >= midleLine ? 1 : 3;
    if (slope == 2)
        return t >= midleLine ? 2 : 4;
    return current;
}

std::uint8_t slopeOfButton(std::uint8_t trigRFPM, std::uint8_t current)
{
    if (trigRFPM == 1 || trigRFPM == 3)
        return 1;
    if (trigRFPM == 2 || trigRFPM == 4)
        return 2;
    return current;
}

// Example with p 1: level 0.8 holds, while 0.6 or 1.1 has drifted; a negative level is tested
// against the mirrored band.
bool thresholdDrifted(double level, double p)
{
    if (level >= 0)
        return level > p || level < 0.7 * p;
    return level < p || level > 0.7 * p;
}

double thresholdStep(double level, double R, int direction)
{
    if (R == 0.0)
        return level;
    // Example with R 20: each step moves 0.01, so level 1.495 plus one step clamps to 1.5.
    const double next = level + (direction < 0 ? -0.2 : 0.2) / R;
    return std::clamp(next, -kLevelLimit, kLevelLimit);
}

std::int32_t clampPreTrigger(std::int32_t preTrigger, int ch1MaxData)
{
    if (preTrigger < 0)
        return 0;
    // Example: 20001 points give trunc(18000.9) = 18000.
    const std::int32_t limit = static_cast<std::int32_t>(std::trunc(ch1MaxData * 90.0 / 100.0));
    return preTrigger > limit ? limit : preTrigger;
}

int preTriggerDigits(std::int64_t spanUs)
{
    const std::int64_t n = spanUs;
    // Examples: span 1000 gives 0 decimals, 500 gives 1, 20000 gives 2.
    if (n == 1 || (n >= 1000 && n < 10000) || n >= 1000000)
        return 0;
    if ((n >= 100 && n < 1000) || (n >= 50000 && n < 1000000))
        return 1;
    return 2;
}

SingleCaptureResult singleCaptureSearch(const SingleCaptureInput& in)
{
    SingleCaptureResult out{false, in.trigRFPM};
    if (!in.points)
        return out;
    const std::vector<ChartPoint>& pts = *in.points;
    const int n = static_cast<int>(pts.size());
    const int P = in.preTrigger;
    // Too few points or a pre-trigger under 20 returns the input slope button with no capture.
    if (n <= 19 || P < 20)
        return out;

    const TriggerSource& c = in.source;
    double w = levelDisplayed(c, in.level);
    double g = in.maxVolts * c.Factor - c.D;
    double f = in.minVolts * c.Factor - c.D;
    // Negating level, maximum and minimum keeps the comparisons below valid for an inverted
    // channel; the range test then swaps its bounds.
    if (c.inverted) {
        w = -w;
        g = -g;
        f = -f;
    }
    // Converts a trace point's chart y back into displayed units of the source.
    auto value = [&](int i) { return (pts[static_cast<std::size_t>(i)].y - 1280.0 + c.S) * c.R * c.Bi / 1280.0 * c.Factor; };

    // The windows of 20 points after and 19 before the trigger point, clipped
    // to the points the series holds.
    const bool rising = in.slope == 1;
    std::optional<double> e, d;
    // e ends as the first point after the trigger that reaches the level in the slope's direction,
    // or the last point of the window.
    for (int i = P; i <= P + 19 && i < n; ++i) {
        const double v = value(i);
        e = v;
        if (rising ? v >= w : v <= w)
            break;
    }
    // d ends as the first earlier point still on the far side of the level, or the window's oldest
    // point.
    for (int i = std::min(P - 1, n - 1); i >= P - 19 && i >= 0; --i) {
        const double v = value(i);
        d = v;
        if (rising ? v < w : v > w)
            break;
    }

    const bool within = c.inverted ? (g <= w && w <= f) : (f <= w && w <= g);
    if (!within)
        return out;
    out.trigRFPM = slopeButtonFor(in.slope, w, in.midleLine, in.trigRFPM);
    if (!e || !d)
        return out; // a window without any point cannot show an event
    // A rising button needs d at or below the level and e at or above it; falling needs the
    // reverse.
    if (out.trigRFPM == 1 || out.trigRFPM == 3)
        out.capture = *d <= w && w <= *e && *e < 100000;
    else if (out.trigRFPM == 2 || out.trigRFPM == 4)
        out.capture = *e <= w && w <= *d && *d < 100000;
    return out;
}

} // namespace orv
