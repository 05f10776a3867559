// A full repaint of the chart at 1920 x 1080 with four traces of 20 001 points,
// rendered into an image on the offscreen platform:
//   Reduced/NewPoints  the chart widget's repaint after a new record: every
//                      trace changed (reduced afresh), drawn into the kept frame
//   Reduced/Unchanged  the same repaint when nothing changed
//   Reduced/FirstFrame a renderer that has kept nothing yet (layout, labels,
//                      grid and every trace painted afresh)
//   Naive              the same chart painted afresh each time (nothing kept),
//                      each trace as one QPainter polyline of all its points
//   Widget/NewRecord   the chart widget on the offscreen screen after a new
//                      record: the frame brought up to date and what changed
//                      painted onto the window
#include "display/ChartAxes.h"
#include "display/ChartLayout.h"
#include "display/ValueMapping.h"
#include "display/ui/ChartFontMeasure.h"
#include "display/ui/ChartRenderer.h"
#include "display/ui/ChartWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using namespace orv;

// The machine is shared, so repetitions also report their fastest run, which
// comes closest to the cost on an idle machine.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPoints = 20001;

struct Scene {
    ChartModel chart;
    TScope scope;
    DisplayState ds;
    std::array<double, 7> dividers{0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
    ChartFontMeasure measure;
    std::unique_ptr<ChartAxes> axes;
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    std::array<std::vector<ChartPoint>, 4> other; // the next record

    // A new record: every trace takes the other set of points.
    void nextRecord()
    {
        for (std::size_t c = 0; c < 4; ++c) {
            chart.series[c].points.swap(other[c]);
            chart.series[c].touch();
        }
    }

    Scene()
    {
        scope.TPS.TPSIndex = 12;
        scope.TPS.DoubleBuffer = 1;
        scope.ActiveChannels = 2;
        scope.BufferSize = 4 * kPoints;
        scope.Trigger.Mode = 1;
        scope.Trigger.PreTrigger = kPoints / 10;
        for (int k = 1; k <= 4; ++k) {
            scope.channel(k).Index = 5;
            scope.channel(k).ChannelType.Dimension.setBytes("V");
        }
        ds.checked = {true, true, true, true};
        chart.textMeasure = &measure;
        chart.axes[AxisBottom].visible = true;
        axes = std::make_unique<ChartAxes>(AxisInputs{&chart, &scope, &ds, &dividers, {}, {}});
        axes->installAxisTitles();
        axes->SetAxis(0, 10);
        // Noisy signals: an ignition-like burst, a sine, a square wave, a ramp;
        // two records of each that differ in their noise, as consecutive
        // triggered records do.
        for (int c = 0; c < 4; ++c) {
            ChartSeries& s = chart.series[static_cast<std::size_t>(c)];
            s.points.reserve(kPoints);
            other[static_cast<std::size_t>(c)].reserve(kPoints);
            for (int i = 0; i < kPoints; ++i) {
                const double t = double(i) / kPoints;
                double v = 0;
                switch (c) {
                case 0: v = 6 * std::sin(2 * M_PI * 40 * t) * std::exp(-5 * std::fmod(t, 0.25)); break;
                case 1: v = 4 * std::sin(2 * M_PI * 13 * t); break;
                case 2: v = std::fmod(t * 20, 1.0) < 0.5 ? 5 : -5; break;
                default: v = -8 + 16 * std::fmod(t * 3, 1.0); break;
                }
                const ChannelDisplay& ch = ds.ch[static_cast<std::size_t>(c)];
                s.add(i, valueToPosition(v + 0.3 * std::sin(i * 12.9898), 10.0, ch));
                other[static_cast<std::size_t>(c)].push_back(
                    {double(i), valueToPosition(v + 0.3 * std::sin(i * 78.233 + 1), 10.0, ch), false});
            }
        }
        layoutChart(chart, kWidth, kHeight);
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_ChartRepaint_Reduced_NewPoints(benchmark::State& state)
{
    Scene& s = scene();
    ChartRenderer renderer;
    renderer.renderFrame(s.chart, s.image.size(), s.measure);
    for (auto _ : state) {
        s.nextRecord();
        const QImage& frame = renderer.renderFrame(s.chart, s.image.size(), s.measure);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["reductions/frame"] =
        benchmark::Counter(static_cast<double>(renderer.reductions()), benchmark::Counter::kAvgIterations);
    state.counters["trace_pixels"] = static_cast<double>(renderer.lastSpanPixels());
}
BENCHMARK(BM_ChartRepaint_Reduced_NewPoints)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_ChartRepaint_Reduced_Unchanged(benchmark::State& state)
{
    Scene& s = scene();
    ChartRenderer renderer;
    renderer.renderFrame(s.chart, s.image.size(), s.measure);
    for (auto _ : state) {
        const QImage& frame = renderer.renderFrame(s.chart, s.image.size(), s.measure);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ChartRepaint_Reduced_Unchanged)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_ChartRepaint_Reduced_FirstFrame(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        ChartRenderer renderer;
        layoutChart(s.chart, kWidth, kHeight);
        const QImage& frame = renderer.renderFrame(s.chart, s.image.size(), s.measure);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ChartRepaint_Reduced_FirstFrame)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_ChartRepaint_Naive(benchmark::State& state)
{
    Scene& s = scene();
    ChartModel decorations = s.chart; // the same chart without the four traces
    for (int c = 0; c < 4; ++c)
        decorations.series[static_cast<std::size_t>(c)].active = false;
    QPolygonF poly(kPoints);
    for (auto _ : state) {
        s.nextRecord();
        QPainter p(&s.image);
        ChartRenderer renderer;
        renderer.paint(p, decorations, s.image.size(), s.measure);
        p.setClipRect(QRect(s.chart.chartRect.left, s.chart.chartRect.top, s.chart.chartRect.width() + 1,
                            s.chart.chartRect.height() + 1));
        for (int c = 0; c < 4; ++c) {
            const ChartSeries& series = s.chart.series[static_cast<std::size_t>(c)];
            for (int i = 0; i < kPoints; ++i) {
                const ChartPoint& pt = series.points[static_cast<std::size_t>(i)];
                poly[i] = QPointF(s.chart.calcPosValue(AxisBottom, pt.x), s.chart.calcPosValue(series.verticalAxis, pt.y));
            }
            p.setPen(QPen(chartQColor(series.color), 1));
            p.drawPolyline(poly);
        }
        p.end();
        benchmark::DoNotOptimize(s.image.constBits());
    }
}
BENCHMARK(BM_ChartRepaint_Naive)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void BM_ChartWidget_NewRecord(benchmark::State& state)
{
    Scene s; // its own: the widget lays the chart out for its size
    ChartWidget widget(s.chart);
    widget.resize(kWidth, kHeight);
    widget.show();
    QCoreApplication::processEvents();
    const int paintsBefore = widget.paintCount();
    for (auto _ : state) {
        s.nextRecord();
        widget.present(); // as when the frame is due
        QCoreApplication::processEvents();
    }
    state.counters["paints/record"] = benchmark::Counter(static_cast<double>(widget.paintCount() - paintsBefore),
                                                          benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChartWidget_NewRecord)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
