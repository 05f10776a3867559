// A picture of the whole window, taken offscreen while the program acquires
// from its demo source, checked pixel by pixel: the trace of channel A inside
// the chart's plot rectangle, grid lines where the axes put them, label texts
// left of the plot and under it, and the panel's face around the display.
// The picture is kept in the build folder for people to look at.
#include "display/ChartModel.h"
#include "shell/ui/PanelLook.h"
#include "tests/e2e/E2eFixture.h"

#include <QImage>
#include <QPixmap>

#include <cstdlib>

namespace orv::e2e {
namespace {

QColor fromPlatform(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// A colour of the chart with a transparency in its top byte, laid over the
// chart's background as the grid is drawn.
QColor overBackground(std::uint32_t c, std::uint32_t background)
{
    const int a = 255 - static_cast<int>(c >> 24);
    const QColor top = fromPlatform(c), under = fromPlatform(background);
    auto mix = [a](int t, int u) { return (t * a + u * (255 - a) + 127) / 255; };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

bool near(QRgb p, const QColor& c, int tolerance)
{
    return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
           std::abs(qBlue(p) - c.blue()) <= tolerance;
}

// Pixels of `r` that match `pred`.
int countIn(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& pred)
{
    int n = 0;
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            n += pred(img.pixel(x, y));
    return n;
}

struct Shot {
    QImage image;
    QRect chartArea; // the chart widget, in window pixels
    QRect plot;      // the plot rectangle, in window pixels
    ChartModel chart;
};

class Screenshot : public E2eTest {};

TEST_F(Screenshot, WholeWindowShowsTracesGridAndLabelsWhereTheyBelong)
{
    program = std::make_unique<ProgramWindow>(deadPort(), /*demo=*/true, QSize(1280, 800));
    Shot shot;
    script([&](GuiScript& s) {
        // The demo source is connected once its configuration is in place
        // (ranges shown, channel column no longer resting).
        ASSERT_TRUE(s.waitStable(
            [this] {
                program->window().refresh();
                return program->form().ScopeConnected && program->shown("LabelDemo") &&
                       program->caption("ChD1Text") == "\u00b120.0V" && program->widget("ChannelBox")->isEnabled() &&
                       !program->form().Timer9->enabled();
            },
            200, 10000));
        start(s);
        // A few records drawn: the frame counter under the chart counts them.
        ASSERT_TRUE(s.waitUntil([this] { return std::atoi(program->caption("WaveFormPanel").c_str()) >= 3; }, 15000));
        s.sync([&] {
            ui::MainWindow& w = program->window();
            w.refresh();
            shot.image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QWidget* view = w.chartView();
            shot.chartArea = QRect(view->mapTo(&w, QPoint(0, 0)), view->size());
            shot.chart = program->chart();
            const PixelRect& r = shot.chart.chartRect;
            shot.plot = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).translated(shot.chartArea.topLeft());
        });
        ASSERT_TRUE(click(s, "ImageStop"));
        ASSERT_TRUE(s.waitUntil([this] { return !program->acquiring(); }, 10000));
    });
    ASSERT_FALSE(shot.image.isNull());
    const QString file = QStringLiteral(ORV_E2E_OUTPUT_DIR "/orvento3-window.png");
    EXPECT_TRUE(shot.image.save(file)) << file.toStdString();
    const QImage& img = shot.image;
    const ChartModel& chart = shot.chart;
    const QRect& plot = shot.plot;
    ASSERT_EQ(img.size(), QSize(1280, 800));
    ASSERT_TRUE(shot.chartArea.contains(plot)) << "the plot lies inside the chart";
    ASSERT_GT(plot.width(), 600);
    ASSERT_GT(plot.height(), 300);
    const QColor back = fromPlatform(chart.backColor);
    const auto isBack = [&](QRgb p) { return near(p, back, 0); };

    // The trace of channel A: in nearly every pixel column of the plot.
    const QColor traceA = fromPlatform(chart.series[SeriesA].color);
    int columns = 0;
    for (int x = plot.left() + 1; x < plot.right(); ++x)
        columns += countIn(img, QRect(x, plot.top(), 1, plot.height()), [&](QRgb p) { return near(p, traceA, 0); }) > 0;
    EXPECT_GE(columns, (plot.width() - 2) * 95 / 100) << "channel A's trace spans the plot";

    // Grid lines lie at the axes' label values, one pixel wide, in the grid
    // colour over the background; halfway between two lines there is none.
    // The trigger-time and trigger-level lines are dashed over two of them,
    // and the axis lines cover those on the plot's edges.
    struct Grid {
        AxisId axis;
        bool vertical; // lines across the plot's width for a vertical axis
    };
    for (const Grid g : {Grid{AxisBottom, false}, Grid{AxisLeft, true}}) {
        const ChartAxis& axis = chart.axes[g.axis];
        if (!axis.gridVisible)
            continue;
        const QColor gridColor = overBackground(axis.gridColor, chart.backColor);
        const auto isGrid = [&](QRgb p) { return near(p, gridColor, 2); };
        std::vector<int> lines;
        for (const AxisLabel& l : axis.labels)
            if (l.value >= axis.minimum && l.value <= axis.maximum)
                lines.push_back(static_cast<int>(std::lround(chart.calcPosValue(g.axis, l.value))));
        std::sort(lines.begin(), lines.end());
        ASSERT_GE(lines.size(), 3u) << "axis " << g.axis;
        const int first = g.vertical ? plot.top() - shot.chartArea.top() : plot.left() - shot.chartArea.left();
        const int last = g.vertical ? plot.bottom() - shot.chartArea.top() : plot.right() - shot.chartArea.left();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int p = lines[i];
            if (p <= first + 1 || p >= last - 1)
                continue;
            const QRect line = g.vertical
                                   ? QRect(plot.left() + 1, shot.chartArea.top() + p, plot.width() - 2, 1)
                                   : QRect(shot.chartArea.left() + p, plot.top() + 1, 1, plot.height() - 2);
            const int length = g.vertical ? line.width() : line.height();
            EXPECT_GE(countIn(img, line, isGrid), length / 4) << "axis " << g.axis << " line at " << p;
            if (i + 1 < lines.size() && lines[i + 1] - p >= 8) {
                const int mid = (p + lines[i + 1]) / 2;
                const QRect between = g.vertical
                                          ? QRect(plot.left() + 1, shot.chartArea.top() + mid, plot.width() - 2, 1)
                                          : QRect(shot.chartArea.left() + mid, plot.top() + 1, 1, plot.height() - 2);
                EXPECT_LE(countIn(img, between, isGrid), length / 20) << "axis " << g.axis << " between at " << mid;
            }
        }
    }

    // Label texts: left of the plot in channel A's label colour, under it in
    // the time labels' colour; both inside the chart, none cut at its edge.
    const QRect left(shot.chartArea.left(), plot.top(), plot.left() - 3 - shot.chartArea.left(), plot.height());
    const QRect under(plot.left(), plot.bottom() + 3, plot.width(), shot.chartArea.bottom() - plot.bottom() - 3);
    ASSERT_GT(left.width(), 10);
    ASSERT_GT(under.height(), 8);
    const QColor leftLabels = fromPlatform(chart.axes[AxisLeft].labelColor);
    const QColor timeLabels = fromPlatform(chart.axes[AxisBottom].labelColor);
    EXPECT_GE(countIn(img, left, [&](QRgb p) { return near(p, leftLabels, 40); }), 60) << "labels left of the plot";
    EXPECT_GE(countIn(img, under, [&](QRgb p) { return near(p, timeLabels, 40); }), 60) << "labels under the plot";
    const QRect lastRow(shot.chartArea.left(), shot.chartArea.bottom(), shot.chartArea.width(), 1);
    const QRect firstColumn(shot.chartArea.left(), shot.chartArea.top(), 1, shot.chartArea.height());
    EXPECT_EQ(countIn(img, lastRow, [&](QRgb p) { return !isBack(p); }), 0) << "texts cut at the chart's bottom";
    EXPECT_EQ(countIn(img, firstColumn, [&](QRgb p) { return !isBack(p); }), 0) << "texts cut at the chart's left";

    // Around the display the panel shows its face: the window's margins and
    // the gaps between the groups, and no chart background outside the chart.
    const QColor face = ui::look::Face;
    const auto isFace = [&](QRgb p) { return near(p, face, 0); };
    int outside = 0, faceOutside = 0, backOutside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (shot.chartArea.contains(x, y))
                continue;
            ++outside;
            faceOutside += isFace(img.pixel(x, y));
            backOutside += isBack(img.pixel(x, y));
        }
    EXPECT_GE(faceOutside, outside / 10) << "the panel's face around the display";
    EXPECT_LE(backOutside, outside / 50) << "chart background outside the chart";
    // The body's 6-pixel margin right of the channel column, beside the display.
    const QRect rightMargin(img.width() - 3, shot.chartArea.top(), 3, shot.chartArea.height());
    EXPECT_EQ(countIn(img, rightMargin, isFace), rightMargin.width() * rightMargin.height());
}

} // namespace
} // namespace orv::e2e
