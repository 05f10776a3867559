#include "display/TraceRaster.h"
#include "display/TraceReduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace orv {
namespace {

std::vector<ChartPoint> sine(int n, double periods)
{
    std::vector<ChartPoint> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back({double(i), 1280 + 1000 * std::sin(2 * M_PI * periods * i / n) + (i % 7) * 3, false});
    return pts;
}

struct Span {
    double lo = 1e300, hi = -1e300;
};

// Every point's column and row worked out one by one against the reduction,
// for axes where values land exactly on column edges, far from zero, or grow
// upwards.
TEST(TraceReduction, DenseTraceKeepsEveryColumnsExtremes)
{
    struct Case {
        const char* name;
        double xOffset, xStep; // point i lies at xOffset + i * xStep
        AxisMap xm, ym;
    };
    const Case cases[] = {
        {"20 001 points over 501 columns", 0, 1, {50, 0, 500.0 / 20000}, {600, 0, -500.0 / 2560}},
        {"every 40th point on a column edge", 0, 1, {50, 0, 1.0 / 40}, {600, 0, -500.0 / 2560}},
        {"seconds far from zero", 1e6, 1e-4, {50, 1e6, 500.0 / 2.0}, {600, 0, -500.0 / 2560}},
        {"rows growing downwards with the value", 0, 0.5, {10, -3, 50.0 / 1000}, {10, 200, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pts = sine(20001, 37);
        for (std::size_t i = 0; i < pts.size(); ++i)
            pts[i].x = c.xOffset + static_cast<double>(i) * c.xStep;
        const int left = static_cast<int>(c.xm.origin);
        const int right = left + 500;
        ReducedTrace out;
        reduceTrace(pts, c.xm, c.ym, left, right, out);

        ASSERT_TRUE(out.dense());
        const auto polylines = polylinesOf(out);
        ASSERT_EQ(polylines.size(), 1u);
        ASSERT_EQ(out.columns.size(), 1u);
        EXPECT_LE(out.pointCount(), 4u * 506);
        // What a full drawing would cover per pixel column (the visible
        // stretch, with a point beyond each edge) ...
        std::map<long, Span> expected;
        for (const ChartPoint& p : pts) {
            const double px = c.xm(p.x);
            if (px < left - 2.0 || px >= right + 2.0)
                continue;
            Span& span = expected[static_cast<long>(std::floor(px))];
            span.lo = std::min(span.lo, c.ym(p.y));
            span.hi = std::max(span.hi, c.ym(p.y));
        }
        // ... is exactly what the reduced strokes cover.
        std::map<long, Span> got;
        for (const PixelPoint& p : polylines[0]) {
            Span& span = got[static_cast<long>(p.x)];
            span.lo = std::min(span.lo, p.y);
            span.hi = std::max(span.hi, p.y);
        }
        for (const auto& [col, span] : expected) {
            if (col < left || col > right)
                continue; // the edge columns hold only the points just beyond the plot
            ASSERT_TRUE(got.count(col)) << col;
            EXPECT_DOUBLE_EQ(got[col].lo, span.lo) << col;
            EXPECT_DOUBLE_EQ(got[col].hi, span.hi) << col;
        }
    }
}

TEST(TraceReduction, SparseTraceIsDrawnAsItIs)
{
    const auto pts = sine(300, 2);
    const AxisMap xm{0, 0, 1000.0 / 299};
    const AxisMap ym{500, 0, -500.0 / 2560};
    ReducedTrace out;
    reduceTrace(pts, xm, ym, 0, 1000, out);
    EXPECT_FALSE(out.dense());
    ASSERT_EQ(out.runs.size(), 1u);
    ASSERT_EQ(out.runs[0].size(), 300u);
    EXPECT_DOUBLE_EQ(out.runs[0][299].x, 1000);
    EXPECT_DOUBLE_EQ(out.runs[0][10].y, ym(pts[10].y));
}

TEST(TraceReduction, GapsSplitRunsAndOnlyTheVisibleStretchIsKept)
{
    std::vector<ChartPoint> pts = {{0, 0, false}, {1, 10, false}, {1, 0, true}, {2, 20, false}, {3, 30, false}};
    ReducedTrace out;
    reduceTrace(pts, AxisMap{0, 0, 100}, AxisMap{0, 0, 1}, 0, 300, out);
    ASSERT_EQ(out.runs.size(), 2u);
    EXPECT_EQ(out.runs[0].size(), 2u);
    EXPECT_EQ(out.runs[1].size(), 2u);

    // A zoomed axis: 10 000 points, the plot shows x = 4000..4100 on 1000
    // columns; one point beyond each edge joins the line to the border.
    const auto dense = sine(10000, 3);
    reduceTrace(dense, AxisMap{0, 4000, 10}, AxisMap{0, 0, 1}, 0, 1000, out);
    ASSERT_EQ(out.runs.size(), 1u);
    EXPECT_EQ(out.runs[0].size(), 103u);
    EXPECT_DOUBLE_EQ(out.runs[0].front().x, -10);
    EXPECT_DOUBLE_EQ(out.runs[0].back().x, 1010);
}

TEST(TraceReduction, UnorderedAndNonFinitePointsAreNotTrusted)
{
    std::vector<ChartPoint> pts = sine(5000, 1);
    std::swap(pts[10], pts[4000]);
    pts[20].y = std::nan("");
    ReducedTrace out;
    reduceTrace(pts, AxisMap{0, 0, 0.1}, AxisMap{0, 0, 1}, 0, 500, out);
    EXPECT_EQ(out.pointCount(), 4999u); // everything but the NaN, in order
    EXPECT_EQ(out.runs.size(), 2u);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// A 40 x 30 image; '#' where the trace was written.
struct Canvas {
    static constexpr int W = 40, H = 30;
    std::vector<std::uint32_t> px = std::vector<std::uint32_t>(W * H, 0);
    bool at(int x, int y) const { return px[static_cast<std::size_t>(y * W + x)] != 0; }
    int inColumn(int x) const
    {
        int n = 0;
        for (int y = 0; y < H; ++y)
            n += at(x, y);
        return n;
    }
};

TEST(TraceRaster, ColumnsBecomeJoinedVerticalSpansInsideTheClip)
{
    Canvas c;
    const PixelRect clip{2, 1, 37, 28};
    const std::vector<ColumnExtent> cols = {
        {5, 10, 8, 12, 12},  // rows 8..12
        {6, 20, 20, 22, 21}, // joins from row 12: 12..22
        {9, 5, 5, 5, 5},     // two empty columns between: the line crosses them
        {36, 0, -50, 80, 3}, // beyond the clip at both ends
    };
    rasterColumns(c.px.data(), Canvas::W, clip, cols, 0xFF00FF00u);

    for (int y = 0; y < Canvas::H; ++y) {
        EXPECT_EQ(c.at(5, y), y >= 8 && y <= 12) << y;
        EXPECT_EQ(c.at(6, y), y >= 12 && y <= 22) << y;
    }
    // From row 21 in column 6 down to row 5 in column 9 in steps of a third.
    EXPECT_EQ(c.inColumn(7), 6);  // rows 16..21
    EXPECT_EQ(c.inColumn(8), 7);  // rows 10..16
    EXPECT_EQ(c.inColumn(9), 6);  // rows 5..10
    EXPECT_TRUE(c.at(9, 5));
    EXPECT_EQ(c.inColumn(36), 28 - 1 + 1); // clipped to rows 1..28
    for (int x : {0, 1, 38, 39})
        EXPECT_EQ(c.inColumn(x), 0) << x;
    EXPECT_FALSE(c.at(36, 0));
    EXPECT_FALSE(c.at(36, 29));
}

} // namespace
} // namespace orv
