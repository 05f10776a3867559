/*
 * Builds the chart's axes for one record. SetAxis clears the series and labels it owns, sets the
 * time range and channel axis visibility, then runs timeLabels, valueLabels and triggerLevelLine
 * in that order, because the trigger line reads the grid positions valueLabels collects. Time
 * labels are placed so that one grid line falls on the trigger point; value labels follow each
 * channel's range, bipolar factor, inversion and shift. ClearChartValues resets shifts, rulers and
 * axis ranges, and installAxisTitles hooks ChannelAxisTitles into the chart's after-draw callback,
 * which the destructor unhooks.
 */
#include "display/ChartAxes.h"

#include "display/AxisText.h"
#include "display/NumberFormat.h"
#include "display/ValueMapping.h"
#include "link/AnsiText.h"
#include "link/ScopeTables.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

constexpr int kMaxGridPositions = 21; // the smallest YGrid of 5 % gives 21 lines
constexpr double kZeroTime = 0.0001;  // |d| below this is the trigger line

// TPSIndex values 0..17 index the time tables.
bool validStep(int TPSIndex) { return TPSIndex >= 0 && TPSIndex < 18; }

// A vertical segment over the whole axis, apart from what the series holds.
void addVerticalSegment(ChartSeries& s, double x)
{
    if (s.count() > 0)
        s.addNull(x, 0);
    s.add(x, 0);
    s.add(x, kAxisSpan);
}

// Channels A..D (0..3) to their value axes: A left, B right, C and D on the sub axes.
const AxisId kChannelAxis[4] = {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub};

} // namespace

int PointsPerChannel(const TScope& scope, int DataLen)
{
    const int step = scope.TPS.TPSIndex;
    // Continuous mode ignores DataLen: the count comes from the step tables, 0 for an invalid
    // step.
    if (scope.ScopeMode == CONTINUOUS)
        return validStep(step) ? KUTimePerSampleR[step] * (step + 1) : 0;
    // With no data yet the buffer is split over 1, 2 or 4 channels; other channel settings give 0.
    if (DataLen == 0 && scope.BufferSize > 0) {
        switch (scope.ActiveChannels) {
        case 0: return scope.BufferSize;
        case 1: return scope.BufferSize / 2;
        case 2: return scope.BufferSize / 4;
        default: break;
        }
    }
    return DataLen;
}

int AxisTimeSpan(const TScope& scope, int N)
{
    if (scope.ScopeMode == CONTINUOUS)
        return N;
    const int step = scope.TPS.TPSIndex;
    if (!validStep(step))
        return 0;
    // Triggered modes get the span of the step times DoubleBuffer; continuous mode returned the
    // point count itself.
    return CTimePerSampleR[step] * scope.TPS.DoubleBuffer;
}

GridDensities FormResizeGridLimits(GridDensities g, std::uint8_t ScopeMode, int windowWidth, int windowHeight)
{
    // Grids only become coarser here: narrow windows get at least 10 %, distributor modes at least
    // 25 % (50 % below 1600 pixels wide), and short windows a vertical grid of at least 10 %.
    if (g.XGrid < 10 && windowWidth < 1024)
        g.XGrid = 10;
    if (isDistributorMode(ScopeMode)) {
        if (g.XGrid < 25)
            g.XGrid = 25;
        if (windowWidth < 1600 && g.XGrid < 50)
            g.XGrid = 50;
    }
    if (g.YGrid < 10 && windowHeight < 800)
        g.YGrid = 10;
    return g;
}

ChartAxes::ChartAxes(AxisInputs inputs) : in_(std::move(inputs)) {}

ChartAxes::~ChartAxes()
{
    // The callback captures this, so it is removed before the object goes away.
    if (titlesInstalled_ && in_.chart)
        in_.chart->afterDraw = nullptr;
}

double ChartAxes::channelRange(int c) const
{
    const int index = std::clamp<int>(in_.scope->channel(c + 1).Index, 0, 6);
    return (*in_.AChannelDividersAll)[static_cast<std::size_t>(index)];
}

std::string ChartAxes::unit(int c) const
{
    return text(in_.scope->channel(c + 1).ChannelType.Dimension);
}

void ChartAxes::SetAxis(int DataLen, std::uint8_t GridDensity)
{
    const TScope& scope = *in_.scope;
    ChartModel& chart = *in_.chart;
    const int N = PointsPerChannel(scope, DataLen);
    // Nothing is changed when there is no record to span or no grid.
    if (N <= 1 || GridDensity == 0)
        return;
    // A step outside the tables (a damaged record) gives no time base to label.
    if (!validStep(scope.TPS.TPSIndex))
        return;

    // 1. What SetAxis owns is rebuilt from scratch.
    chart.series[SeriesDistributor].clear();
    chart.series[SeriesTriggerTime].clear();
    chart.series[SeriesTriggerLevel].clear();
    for (AxisId a : {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub, AxisTop, AxisTopSub, AxisBottom})
        chart.axes[a].clearLabels();

    // 2. The time axis spans the record (its minimum is the zoom's).
    chart.axes[AxisBottom].maximum = N - 1;
    chart.axes[AxisBottomSub].maximum = N - 1;

    // 3. Channel axes by the channel count and switches.
    const int ac = scope.ActiveChannels;
    const auto& on = in_.display->checked;
    chart.axes[AxisLeft].visible = true;
    // B's axis shows for two channels, or for four when B or D is checked; C's and D's sub axes
    // only for four.
    chart.axes[AxisRight].visible = ac == 1 || (ac == 2 && (on[1] || on[3]));
    chart.axes[AxisLeftSub].visible = ac == 2 && on[2];
    chart.axes[AxisRightSub].visible = ac == 2 && on[3];

    // 4. Quarter separators of the distributor modes.
    if (isDistributorMode(scope.ScopeMode)) {
        ChartSeries& s = chart.series[SeriesDistributor];
        for (int q = 1; q <= 3; ++q)
            addVerticalSegment(s, q * N / 4.0);
    }

    // valueLabels must run before triggerLevelLine, which reads the grid positions it collects.
    timeLabels(N, GridDensity);      // 5.
    valueLabels();                   // 6.
    triggerLevelLine();              // 7.

    chart.touchLayout();
    // 8. The rulers relabel their own axes.
    if (in_.SetAxisSubTop)
        in_.SetAxisSubTop();
    // The sub-bottom ruler receives the time span and the point count.
    if (in_.SetAxisSubBottom)
        in_.SetAxisSubBottom(AxisTimeSpan(scope, N), N);
    chart.changed();
}

void ChartAxes::timeLabels(int N, std::uint8_t G)
{
    const TScope& scope = *in_.scope;
    ChartModel& chart = *in_.chart;
    DisplayState& ds = *in_.display;
    ChartAxis& bottom = chart.axes[AxisBottom];
    const bool continuous = scope.ScopeMode == CONTINUOUS;
    const bool distributor = isDistributorMode(scope.ScopeMode);
    const int step = scope.TPS.TPSIndex;

    const double last = N - 1;
    // Example: N = 1001 and PreTrigger 250 give t = 25.
    const double t = scope.Trigger.PreTrigger * 100.0 / last; // trigger point, percent
    const int T = AxisTimeSpan(scope, N);

    // One grid line falls exactly on the trigger point.
    double u;
    // Otherwise u is t reduced by whole grid steps: t = 25 and G = 10 give u = 5, so lines fall at
    // 5, 15, 25, …
    if (G >= t) {
        u = t;
    } else {
        const long long k = static_cast<long long>(std::trunc(t)) / G;
        u = t - static_cast<double>(G) * static_cast<double>(k);
    }
    // Grid lines left of -3N lie outside every quarter; skip them in one go so
    // that a damaged pre-trigger cannot make this loop run for ages.
    const double firstUseful = -300.0 * N / last;
    if (u < firstUseful)
        u += std::floor((firstUseful - u) / G) * G;

    double x = last * u / 100.0;
    while (x <= last) {
        // u - t percent of a T µs span, expressed in 0.1 µs: u - t = -10 with T = 1000 gives
        // -1000, that is -100 µs.
        const double d = (u - t) * T / 10.0; // time from the trigger, 0.1 us
        std::string text;
        if (continuous)
            text = formatFixed(d / UTimePerSampleR[step] / 10.0, 6, 1) + "s";
        else
            text = GetXValue(T, 0, d);
        const bool zero = std::fabs(d) < kZeroTime;

        if (!distributor) {
            bottom.addLabel(x, text);
            if (zero) {
                chart.series[SeriesTriggerTime].add(x, 0);
                chart.series[SeriesTriggerTime].add(x, kAxisSpan);
                ds.ZeroPosition = x;
            }
        } else {
            // Distributor modes repeat each label in all four quarters, compressed by four; the
            // last quarter also gets the label at the record's end.
            const double q = N / 4.0;
            if (x < last) {
                bottom.addLabel(x / 4, text);
                bottom.addLabel(q + x / 4, text);
                bottom.addLabel(2 * q + x / 4, text);
                if (zero) {
                    ds.ZeroPosition = x;
                    ChartSeries& s = chart.series[SeriesDistributor];
                    for (int k = 0; k < 4; ++k)
                        addVerticalSegment(s, k * q + x / 4);
                }
            }
            bottom.addLabel(3 * q + x / 4, text);
        }
        u += G;
        x = last * u / 100.0;
    }
}

void ChartAxes::valueLabels()
{
    const TScope& scope = *in_.scope;
    ChartModel& chart = *in_.chart;
    const DisplayState& ds = *in_.display;
    gridPositions_.clear();

    // g is the grid step in axis units: YGrid percent of kAxisSpan.
    const double g = ds.YGrid * kAxisSpan / 100.0;
    // A grid density that is not positive (damaged settings) would never end.
    if (!(g > 0))
        return;

    double range[4];
    std::string units[4];
    for (int c = 0; c < 4; ++c) {
        range[c] = channelRange(c);
        units[c] = unit(c);
    }
    auto valueAt = [&](int c, double p) {
        const ChannelDisplay& ch = ds.ch[c];
        // The middle is 0 and the ends are ± range × Bi in milli-units, then multiplied by
        // -Invert2 and the probe Factor.
        return (p - kAxisMiddle) / kAxisMiddle * range[c] * ch.Bi * 1000.0 * (-ch.Invert2) *
               scope.channel(c + 1).ChannelType.Factor;
    };

    for (int i = 0;; ++i) {
        const double p = i * g;
        if (p > kAxisSpan)
            break;
        for (int c = 0; c < 4; ++c) {
            const double S = ds.ch[c].shift.total();
            ChartAxis& axis = chart.axes[kChannelAxis[c]];
            axis.addLabel(p - S, valueLabel(valueAt(c, p), units[c]));
            // Channel A's shifted grid positions, at most 21, are kept for triggerLevelLine.
            if (c == 0 && static_cast<int>(gridPositions_.size()) < kMaxGridPositions)
                gridPositions_.push_back(p - S);
            // The band the shift uncovered gets the values of the shifted grid.
            if (p + S < 0 || p + S > kAxisSpan)
                axis.addLabel(p, valueLabel(valueAt(c, p + S), units[c]));
        }
    }
}

void ChartAxes::triggerLevelLine()
{
    const TScope& scope = *in_.scope;
    ChartModel& chart = *in_.chart;
    DisplayState& ds = *in_.display;
    ChartSeries& line = chart.series[SeriesTriggerLevel];

    const int c = std::clamp<int>(scope.Trigger.Channel, 1, 4) - 1;
    const ChannelDisplay& ch = ds.ch[c];
    const double R = channelRange(c);
    const double L = scope.Trigger.Level / 1.5;
    const double Offset = scope.channel(c + 1).ChannelType.Offset;

    // Level/1.5 of the range, less the probe and DC offsets, scaled by 1/Bi around the middle,
    // then mapped through displayedPosition.
    const double Mt = (R * L - Offset - ch.DCOffset) / R * kAxisMiddle / ch.Bi + kAxisMiddle;
    const double P = displayedPosition(Mt, ch);

    bool nearGrid = false;
    for (double gp : gridPositions_)
        if (gp >= P - 6 && gp <= P + 6)
            nearGrid = true;
    // Within 6 units of one of channel A's grid lines the line's transparency is raised by 10.
    line.transparency = nearGrid ? ds.Ser10Trans + 10 : ds.Ser10Trans;

    // Drawn only with a trigger mode set outside continuous mode, across the bottom axis' whole
    // range.
    if (scope.Trigger.Mode != 0 && scope.ScopeMode != CONTINUOUS) {
        line.active = true;
        ds.TriggerLevelPosition = P;
        line.add(chart.axes[AxisBottom].minimum, P);
        line.add(chart.axes[AxisBottom].maximum, P);
    } else {
        line.active = false;
    }
}

ClearChartResult ChartAxes::ClearChartValues()
{
    ChartModel& chart = *in_.chart;
    DisplayState& ds = *in_.display;

    ds.PhaseRuler = false;
    ds.TimeRuler = false;

    for (ChannelDisplay& ch : ds.ch)
        ch.shift = TYShift{};
    ds.XShiftSubBottom1 = TYShift{};
    ds.XShiftSubBottom2 = TYShift{};
    ds.XShiftBottom.YShiftCalc = 0;
    // YStart keeps the rounded position calcPosValue gives for time 0 on the bottom axis.
    ds.XShiftBottom.YStart = static_cast<std::int32_t>(std::lround(chart.calcPosValue(AxisBottom, 0)));

    chart.series[SeriesA].boundToAllAxes = true;

    for (AxisId a : {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub}) {
        chart.axes[a].automatic = false;
        chart.axes[a].minimum = 0;
        chart.axes[a].maximum = kAxisSpan;
    }
    for (AxisId a : {AxisTop, AxisTopSub}) {
        chart.axes[a].automatic = false;
        // The top axes get a fixed -180..900 range; the channel axes above get the fixed
        // 0..kAxisSpan.
        chart.axes[a].minimum = -180;
        chart.axes[a].maximum = 900;
    }
    chart.axes[AxisBottom].automatic = false;
    chart.touchLayout();
    chart.changed();
    return ClearChartResult{};
}

std::vector<ChartText> ChartAxes::ChannelAxisTitles(const ChartModel& chart, const TextMeasure& measure) const
{
    const TScope& scope = *in_.scope;
    const DisplayState& ds = *in_.display;
    const int ac = scope.ActiveChannels;
    const auto& on = ds.checked;
    // These rules differ from SetAxis' visibility: B's title needs B or D checked whenever
    // ActiveChannels is not 0, and C's and D's titles any ActiveChannels above 1.
    const bool shown[4] = {
        true,
        ac != 0 && (on[1] || on[3]),
        ac > 1 && on[2],
        ac > 1 && on[3],
    };

    std::vector<ChartText> titles;
    const int h = measure.height(chart.titleFont);
    const double unitsPerPixel = chart.chartRect.height() / kAxisSpan;
    for (int c = 0; c < 4; ++c) {
        if (!shown[c])
            continue;
        const AxisId a = kChannelAxis[c];
        const ChartAxis& axis = chart.axes[a];
        ChartText t;
        t.text = chart.channelTitle[c];
        t.color = chart.channelColor[c];
        t.font = chart.titleFont;
        t.rotated = true;
        // Centred on the channel's zero line (the pixel of 1280 moved by the
        // shift), so the title follows the channel when it is dragged.
        const int width = measure.width(t.text, t.font);
        // y adds half the text width to the middle pixel and the shift scaled by chartRect height
        // per kAxisSpan.
        t.y = static_cast<int>(std::lround(chart.calcPosValue(a, kAxisMiddle))) + width / 2 +
              static_cast<int>(std::lround(unitsPerPixel * ds.ch[c].shift.total()));
        // In a column just outside the axis' labels.
        if (a == AxisLeft || a == AxisLeftSub)
            t.x = axis.posLabels - axis.maxLabelWidth - h - 1;
        else
            t.x = axis.posLabels + axis.maxLabelWidth + 1;
        titles.push_back(std::move(t));
    }
    return titles;
}

void ChartAxes::installAxisTitles()
{
    titlesInstalled_ = true;
    // The lambda captures this; the destructor clears afterDraw only once this has run.
    in_.chart->afterDraw = [this](const ChartModel& chart, const TextMeasure& measure) {
        return ChannelAxisTitles(chart, measure);
    };
}

void setCylinderOneStatus(ChartModel& chart, int SynchStatus)
{
    // Only status 1 shows "1"; any other status shows "?".
    chart.cylinderLabel.text = SynchStatus == 1 ? "1" : "?";
    chart.touchLayout();
}

void placeCylinderOneIndicator(ChartModel& chart)
{
    // Half the width of "WWW" right of the left axis, two label heights above the bottom axis.
    chart.cylinderLabel.x = chart.axes[AxisLeft].posAxis + chart.textWidth("WWW", chart.labelFont) / 2;
    chart.cylinderLabel.y = chart.axes[AxisBottom].posAxis - 2 * chart.textHeight(chart.labelFont);
    chart.touchLayout();
}

} // namespace orv
