#include "display/ChartAxes.h"
#include "display/ChartLayout.h"
#include "display/ChartTheme.h"
#include "display/ui/ChartFontMeasure.h"
#include "display/ui/ChartPrint.h"
#include "display/ui/ChartRenderer.h"
#include "display/ui/ChartWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>

#include <cmath>

namespace orv {
namespace {

QApplication& app()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "display_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own objects go away at exit in an order that a
    // static application object would run after.
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// A chart as the program has it after a connection: labels from SetAxis, one
// flat trace on channel A at 900 chart units.
class ChartView : public ::testing::Test {
protected:
    ChartView()
    {
        app();
        scope.TPS.TPSIndex = 7;
        scope.TPS.DoubleBuffer = 1;
        scope.BufferSize = 1001;
        scope.ChannelA.Index = 6;
        scope.ChannelA.ChannelType.Dimension.setBytes("V");
        chart.axes[AxisBottom].visible = true;
        axes.installAxisTitles();
        axes.SetAxis(0, 10);
        for (int i = 0; i < 1001; ++i)
            chart.series[SeriesA].add(i, 900);
    }

    ChartModel chart;
    TScope scope;
    DisplayState ds;
    std::array<double, 7> dividers{0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
    ChartAxes axes{AxisInputs{&chart, &scope, &ds, &dividers, {}, {}}};
};

QColor qcolor(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

TEST_F(ChartView, ScreenshotShowsTraceGridBackgroundAndLabels)
{
    ChartWidget widget(chart);
    widget.resize(800, 500);
    const QImage img = widget.grab().toImage();
    ASSERT_EQ(img.width(), 800);
    const PixelRect r = chart.chartRect; // fed back by the widget's layout
    ASSERT_GT(r.left, 20);
    ASSERT_LT(r.right, 800);

    const ChartTheme theme = BlackThemeDefault();
    const int x = static_cast<int>(std::lround(chart.calcPosValue(AxisBottom, 550))); // between grid lines

    // The trace passes at 900 in channel A's colour.
    const int traceRow = static_cast<int>(std::lround(chart.calcPosValue(AxisLeft, 900)));
    bool traceFound = false;
    for (int y = traceRow - 1; y <= traceRow + 1; ++y)
        traceFound |= img.pixelColor(x, y) == qcolor(theme.ChannelAColor);
    EXPECT_TRUE(traceFound) << "row " << traceRow;

    // A horizontal grid line (the label at 1792): the grid colour, drawn
    // 0x6B/255 transparent over the black background.
    const int gridRow = static_cast<int>(std::lround(chart.calcPosValue(AxisLeft, 1792)));
    const QColor grid = img.pixelColor(x, gridRow);
    const int expected = 0xC0 * (255 - 0x6B) / 255;
    EXPECT_NEAR(grid.red(), expected, 2);
    EXPECT_NEAR(grid.green(), expected, 2);
    EXPECT_NEAR(grid.blue(), expected, 2);

    // Elsewhere in the plot: the background.
    const int emptyRow = static_cast<int>(std::lround(chart.calcPosValue(AxisLeft, 1400)));
    EXPECT_EQ(img.pixelColor(x, emptyRow), QColor(0, 0, 0));

    // Labels (and the channel title) left of the plot: non-background pixels in
    // the strip left of the axis ticks, in channel A's colour among them.
    int inked = 0;
    int labelColoured = 0;
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int xx = 0; xx < r.left - kTickLength - 1; ++xx) {
            const QColor c = img.pixelColor(xx, y);
            inked += c != QColor(0, 0, 0);
            labelColoured += c == qcolor(theme.ChannelAColor);
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_GT(labelColoured, 20);
}

TEST_F(ChartView, ChangesWithinAFrameGiveOnePaint)
{
    ChartWidget widget(chart);
    widget.resize(400, 300);
    widget.show();
    for (int i = 0; i < 100 && widget.paintCount() == 0; ++i)
        QCoreApplication::processEvents();
    ASSERT_GT(widget.paintCount(), 0);
    const int before = widget.paintCount();
    for (int i = 0; i < 10; ++i) {
        chart.series[SeriesA].add(1000 + i, 1500);
        chart.changed();
    }
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_LE(widget.paintCount() - before, 1);
}

// The window is given only what changed; what it shows after several records
// is still the whole chart as a fresh paint has it.
TEST_F(ChartView, WindowShowsTheWholeChartAfterPartialRepaints)
{
    ChartWidget widget(chart);
    widget.resize(500, 320);
    widget.show();
    for (int i = 0; i < 100 && widget.paintCount() == 0; ++i)
        QCoreApplication::processEvents();
    QRect lastChange;
    for (int record = 0; record < 4; ++record) {
        ChartSeries& a = chart.series[SeriesA];
        a.clear();
        for (int i = 0; i < 3001; ++i) // a burst that moves along the record
            a.add(i / 3.0, 1280 + 300 * std::sin(i * 0.05) * std::exp(-std::abs(i - 700.0 * record) / 300.0));
        chart.changed();
        widget.present();
        lastChange = widget.renderer().changedRect();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Only the traces changed, not the overlays: less than the chart.
    EXPECT_FALSE(lastChange.isEmpty());
    EXPECT_LT(lastChange.height(), widget.height());

    const QImage shown = widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ChartRenderer fresh;
    const QImage expected = fresh.renderFrame(chart, widget.size(), widget.textMeasure()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += shown.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// A frame repainted over the last one (putting back only what that one drew)
// is the same, pixel for pixel, as a frame painted from scratch.
TEST_F(ChartView, IncrementalFramesMatchAFreshPaint)
{
    ChartFontMeasure measure;
    chart.textMeasure = &measure;
    scope.ActiveChannels = 2;
    ds.checked = {true, true, true, true};
    scope.Trigger.Mode = 1;
    axes.SetAxis(0, 10);
    const QSize size(900, 560);
    layoutChart(chart, size.width(), size.height());

    auto record = [&](int seed) {
        for (int c = 0; c < 4; ++c) {
            ChartSeries& s = chart.series[static_cast<std::size_t>(c)];
            s.clear();
            const int n = c == 3 ? 300 : 5001; // channel D sparse: drawn point to point
            for (int i = 0; i < n; ++i)
                s.add(i * 250.0 / n, 1280 + 900 * std::sin(i * (0.002 + 0.001 * c) + seed) +
                                          60 * std::sin(i * 7.7 + seed * 3.1));
        }
        chart.series[SeriesCursorPoint].clear();
        chart.series[SeriesCursorPoint].add(40 + seed * 10, 1000 + seed * 50);
        chart.series[SeriesReadoutAnchor].clear();
        chart.series[SeriesReadoutAnchor].add(40 + seed * 10, 0);
        chart.series[SeriesReadoutAnchor].markText = "Y1= " + std::to_string(seed) + ".00V\r\nT= 1ms";
        ds.ch[1].shift.YShiftCalc = seed * 37; // a drag in progress moves B's title
        ChartSeries& level = chart.series[SeriesTriggerLevel]; // as the level drag moves it
        level.clear();
        level.add(chart.axes[AxisBottom].minimum, 1000 + 100 * seed);
        level.add(chart.axes[AxisBottom].maximum, 1000 + 100 * seed);
    };

    // Then records that change the dense traces only: the overlays (the
    // level line they cross, the marks, the titles) stay as they are and are
    // drawn again only where a trace reaches them.
    auto tracesOnly = [&](int seed) {
        for (int c = 0; c < 3; ++c) {
            ChartSeries& s = chart.series[static_cast<std::size_t>(c)];
            s.clear();
            for (int i = 0; i < 5001; ++i)
                s.add(i * 250.0 / 5001, 1280 + 900 * std::sin(i * (0.002 + 0.001 * c) + seed * 0.7) +
                                            60 * std::sin(i * 7.7 + seed * 3.1));
        }
    };

    ChartRenderer incremental;
    for (int seed = 0; seed < 7; ++seed) {
        if (seed < 4)
            record(seed);
        else
            tracesOnly(seed);
        const QImage kept = incremental.renderFrame(chart, size, measure).copy();
        ChartRenderer fresh;
        const QImage full = fresh.renderFrame(chart, size, measure);
        ASSERT_EQ(kept.size(), full.size());
        int differing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                differing += kept.pixel(x, y) != full.pixel(x, y);
        EXPECT_EQ(differing, 0) << "record " << seed;
    }
    EXPECT_EQ(incremental.staticBuilds(), 1u);   // every later frame was repainted over the last
    EXPECT_GT(incremental.lastSpanPixels(), 0u); // the dense traces went straight into pixels
}

TEST_F(ChartView, PrintsOneLandscapePageAndLeavesTheChartAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("chart.pdf");
    const PixelRect before = chart.chartRect;
    {
        QPdfWriter writer(path);
        ASSERT_TRUE(printChart(chart, writer));
        EXPECT_EQ(writer.pageLayout().orientation(), QPageLayout::Landscape);
    }
    EXPECT_GT(QFileInfo(path).size(), 1000);
    EXPECT_EQ(chart.chartRect.left, before.left); // laid out on a copy
    EXPECT_EQ(chart.chartRect.right, before.right);

    // The same rendering into an image shows the trace: one row in channel
    // A's colour across the plot.
    QImage page(1600, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    renderChart(painter, chart, QRectF(48, 36, 1504, 1128));
    painter.end();
    int longestRun = 0;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = page.pixelColor(x, y) == qcolor(BlackThemeDefault().ChannelAColor) ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
    EXPECT_GT(longestRun, 1200);
}

} // namespace
} // namespace orv
