/*
 * Rasterises reduced trace columns into a 32-bit pixel buffer, then later erases and redraws them
 * without repainting the whole chart. rasterColumns turns each column extent into a clipped
 * vertical span joined to its neighbour, and can record those spans. KeptColumns stores the
 * unchanging image as per-column runs of equal pixels. redrawTraces uses both to put back pixels
 * that a trace has left and to write the new spans. blendRect lays a translucent colour over a
 * rectangle.
 */
#include "display/TraceRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

// A row number for y, kept a little outside the clip so it always fits an int.
int rowOf(double y, const PixelRect& clip)
{
    // The negated tests also catch NaN, which returns clip.top - 1 before any int cast. Far-off
    // rows clamp to one row outside the clip, so fillSpan still cuts them but a span crossing the
    // plot keeps its full reach.
    if (!(y > clip.top - 1.0))
        return clip.top - 1;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -(int)3.0 = -3.
    if (!(y < clip.bottom + 1.0))
        return clip.bottom + 1;
    // Half away from zero, as lround, without the library call.
    return y < 0 ? -static_cast<int>(0.5 - y) : static_cast<int>(y + 0.5);
}

void fillSpan(std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& clip, int x, int a, int b,
              std::uint32_t pixel, std::vector<ColumnSpan>* written)
{
    // Spans are recorded only after clipping, so `written` holds only pixels inside `clip`, and
    // fillRange can later write them unchecked.
    if (x < clip.left || x > clip.right)
        return;
    // The swap is needed because joint rows can arrive either above or below the column's own
    // rows.
    if (a > b)
        std::swap(a, b);
    a = std::max(a, clip.top);
    b = std::min(b, clip.bottom);
    if (a > b)
        return;
    if (written)
        written->push_back({x, a, b});
    if (!pixels)
        return;
    // The offset is computed in ptrdiff_t so that row times stride cannot overflow an int on large
    // buffers.
    std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(a) * stride + x;
    for (int y = a; y <= b; ++y, p += stride)
        *p = pixel;
}

} // namespace

// Columns are expected in ascending x. A column at the same or a lower x than the previous one
// (gap of 0 or less) gets no joint and is drawn on its own.
void rasterColumns(std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& clip,
                   const std::vector<ColumnExtent>& columns, std::uint32_t pixel, std::vector<ColumnSpan>* written)
{
    bool havePrevious = false;
    int previousX = 0;
    double previousLast = 0;
    for (const ColumnExtent& c : columns) {
        int top = rowOf(c.top, clip);
        int bottom = rowOf(c.bottom, clip);
        if (havePrevious) {
            const int gap = c.x - previousX;
            // For adjacent columns, the span is stretched to reach the row where the previous
            // column left off. For example, previous last row 10 and this column's rows 14..20
            // give the span 10..20.
            if (gap == 1) {
                const int joint = rowOf(previousLast, clip);
                top = std::min(top, joint);
                bottom = std::max(bottom, joint);
            } else if (gap > 1) {
                // Columns without points between two with points: the line
                // crosses them straight; only the visible ones are drawn.
                int fromRow = rowOf(previousLast, clip);
                // Crossed columns are limited to one beyond each clip edge, so a huge gap far
                // off-screen does not loop over millions of columns.
                const int firstX = std::max(previousX + 1, clip.left - 1);
                const int lastX = std::min(c.x - 1, clip.right + 1);
                // When columns left of the clip are skipped, the start row is the interpolated row
                // at firstX - 1. For example, previousX 0, c.x 10, previousLast 0, c.first 100 and
                // clip.left 5 give firstX 4 and fromRow rowOf(30).
                if (firstX > previousX + 1)
                    fromRow = rowOf(previousLast + (c.first - previousLast) * (firstX - 1 - previousX) / gap, clip);
                for (int x = firstX; x <= lastX; ++x) {
                    // Rows are interpolated linearly from previous.last to c.first. Each crossed
                    // column spans from the prior interpolated row to its own row, so the line
                    // stays connected.
                    const int toRow = rowOf(previousLast + (c.first - previousLast) * (x - previousX) / gap, clip);
                    fillSpan(pixels, stride, clip, x, fromRow, toRow, pixel, written);
                    fromRow = toRow;
                }
                top = std::min(top, fromRow);
                bottom = std::max(bottom, fromRow);
            }
        }
        fillSpan(pixels, stride, clip, c.x, top, bottom, pixel, written);
        havePrevious = true;
        previousX = c.x;
        // The next column's joint uses `last`, the row where the line leaves this column, not its
        // top or bottom.
        previousLast = c.last;
    }
}

namespace {

// No clipping is done here: spans must already lie inside the buffer, as rasterColumns records
// them.
void fillRange(std::uint32_t* pixels, std::ptrdiff_t stride, const ColumnSpan* s, const ColumnSpan* end,
               std::uint32_t pixel)
{
    for (; s != end; ++s) {
        std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(s->top) * stride + s->x;
        for (int y = s->top; y <= s->bottom; ++y, p += stride)
            *p = pixel;
    }
}

} // namespace

void fillSpans(std::uint32_t* pixels, std::ptrdiff_t stride, const std::vector<ColumnSpan>& spans,
               std::uint32_t pixel)
{
    fillRange(pixels, stride, spans.data(), spans.data() + spans.size(), pixel);
}

void blendRect(std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& clip, PixelRect r,
               std::uint32_t premultiplied)
{
    r.left = std::max(r.left, clip.left);
    r.right = std::min(r.right, clip.right);
    r.top = std::max(r.top, clip.top);
    r.bottom = std::min(r.bottom, clip.bottom);
    if (r.left > r.right || r.top > r.bottom)
        return;
    // At alpha 255, keep is 0 and the source simply replaces the pixel.
    const std::uint32_t alpha = premultiplied >> 24;
    const std::uint32_t keep = 255 - alpha;
    for (int y = r.top; y <= r.bottom; ++y) {
        std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride + r.left;
        for (int x = r.left; x <= r.right; ++x, ++p) {
            if (keep == 0) {
                *p = premultiplied;
                continue;
            }
            // Each byte: source + destination x (255 - alpha) / 255.
            const std::uint32_t d = *p;
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t dc = (d >> shift) & 0xFF;
                const std::uint32_t sc = (premultiplied >> shift) & 0xFF;
                // (t + (t >> 8)) >> 8 divides by 255 with rounding. For example, dc 200 with keep
                // 128 gives t 25728 and a result of 100, matching 200 × 128 / 255 ≈ 100.4. The min
                // caps each byte at 255.
                const std::uint32_t t = dc * keep + 128;
                out |= std::min<std::uint32_t>(255, sc + ((t + (t >> 8)) >> 8)) << shift;
            }
            *p = out;
        }
    }
}

// Each column becomes runs that start wherever the pixel changes. For example, rows 0..4 of colour
// B, row 5 of G and rows 6..9 of B give {0,B}, {5,G}, {6,B}. columnStart_ ends with a sentinel, so
// column c's runs are [start[c], start[c+1]).
void KeptColumns::assign(const std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& rect)
{
    clear();
    // An empty rectangle leaves rect_ inverted, so restoreUncovered skips every span.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    rect_ = rect;
    columnStart_.reserve(static_cast<std::size_t>(rect.right - rect.left) + 2);
    for (int x = rect.left; x <= rect.right; ++x) {
        columnStart_.push_back(runs_.size());
        const std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(rect.top) * stride + x;
        // The first row always opens a run, so runs_.back() is never compared against the previous
        // column's last run.
        for (int y = rect.top; y <= rect.bottom; ++y, p += stride)
            if (y == rect.top || *p != runs_.back().pixel)
                runs_.push_back({y, *p});
    }
    columnStart_.push_back(runs_.size());
}

void KeptColumns::clear()
{
    runs_.clear();
    columnStart_.clear();
    rect_ = PixelRect{0, 0, -1, -1};
}

void KeptColumns::copyTo(std::uint32_t* target, std::ptrdiff_t stride, int x, int top, int bottom) const
{
    // Precondition: x lies inside rect_ and top..bottom lies inside its rows; nothing is checked
    // here.
    const auto column = static_cast<std::size_t>(x - rect_.left);
    const Run* first = runs_.data() + columnStart_[column];
    const Run* last = runs_.data() + columnStart_[column + 1];
    // The run holding `top`: the last one starting at or above it.
    const Run* run = std::upper_bound(first, last, top, [](int row, const Run& r) { return row < r.top; }) - 1;
    std::uint32_t* p = target + static_cast<std::ptrdiff_t>(top) * stride + x;
    // Each pass writes one run's rows up to the next run's start or bottom. For example, runs
    // {0,B}, {5,G}, {6,B} with top 3 and bottom 7 write B to rows 3..4, G to row 5 and B to rows
    // 6..7.
    for (int y = top; y <= bottom; ++run) {
        const int end = std::min(bottom + 1, run + 1 != last ? run[1].top : bottom + 1);
        for (; y < end; ++y, p += stride)
            *p = run->pixel;
    }
}

namespace {

// Puts back the pixels of the spans [o, oEnd) that none of [n, nEnd) covers;
// both ranges in column order.
void restoreUncovered(std::uint32_t* target, std::ptrdiff_t stride, const KeptColumns& kept, const ColumnSpan* o,
                      const ColumnSpan* oEnd, const ColumnSpan* n, const ColumnSpan* nEnd)
{
    const PixelRect& r = kept.rect();
    for (; o != oEnd; ++o) {
        if (o->x < r.left || o->x > r.right)
            continue;
        // `n` only moves forward and stops at the first span of this column, so later old spans in
        // the same column find the same new spans again.
        while (n != nEnd && n->x < o->x)
            ++n;
        // The new spans of this column.
        const ColumnSpan* const first = n;
        const ColumnSpan* last = n;
        while (last != nEnd && last->x == o->x)
            ++last;
        int y = std::max(o->top, r.top);
        const int bottom = std::min(o->bottom, r.bottom);
        // The loop walks down the old span, jumping below any new span that covers y and otherwise
        // copying kept pixels until the next new span starts. For example, old 10..30 and new
        // 15..20 restore rows 10..14 and 21..30.
        while (y <= bottom) {
            int free = bottom + 1; // where the next new span below y starts
            bool covered = false;
            for (const ColumnSpan* k = first; k != last; ++k) {
                if (k->top <= y && y <= k->bottom) {
                    y = k->bottom + 1;
                    covered = true;
                    break;
                }
                if (k->top > y)
                    free = std::min(free, k->top);
            }
            if (covered)
                continue;
            kept.copyTo(target, stride, o->x, y, std::min(free - 1, bottom));
            y = free;
        }
    }
}

// The spans from `from` on that lie left of column `end`.
const ColumnSpan* stripEnd(const ColumnSpan* from, const ColumnSpan* last, int end)
{
    while (from != last && from->x < end)
        ++from;
    return from;
}

} // namespace

// Within each strip, every trace's restores happen before any fills, so the background put back
// for one trace cannot erase another trace's new pixels.
void redrawTraces(std::uint32_t* target, std::ptrdiff_t stride, const KeptColumns& kept,
                  const std::vector<TraceChange>& traces)
{
    // A strip of columns at a time: the rows that a strip's restores bring
    // into the caches are still there when its spans are written.
    constexpr int kStripColumns = 64;
    struct Cursor {
        const ColumnSpan *previous, *previousEnd, *next, *nextEnd;
    };
    // thread_local keeps the vector's memory between calls without sharing it across threads.
    thread_local std::vector<Cursor> cursors;
    cursors.clear();
    int lastColumn = -1;
    for (const TraceChange& t : traces) {
        const ColumnSpan* p = t.previous ? t.previous->data() : nullptr;
        const ColumnSpan* n = t.next ? t.next->data() : nullptr;
        cursors.push_back({p, p ? p + t.previous->size() : nullptr, n, n ? n + t.next->size() : nullptr});
        if (t.previous && !t.previous->empty())
            lastColumn = std::max(lastColumn, t.previous->back().x);
        if (t.next && !t.next->empty())
            lastColumn = std::max(lastColumn, t.next->back().x);
    }
    std::vector<const ColumnSpan*> nextStrip(traces.size());
    // For example, with lastColumn 100 the strips are columns below 0, then 0..63, then 64 onward,
    // since 64 + 64 exceeds 100.
    for (int x0 = std::numeric_limits<int>::min(); x0 <= lastColumn;) {
        // The first strip takes everything left of column 0, the last one
        // everything that remains.
        const int x1 = x0 < 0 ? 0 : (x0 + kStripColumns > lastColumn ? std::numeric_limits<int>::max() : x0 + kStripColumns);
        for (std::size_t k = 0; k < traces.size(); ++k) {
            Cursor& c = cursors[k];
            const ColumnSpan* previousStrip = stripEnd(c.previous, c.previousEnd, x1);
            nextStrip[k] = stripEnd(c.next, c.nextEnd, x1);
            restoreUncovered(target, stride, kept, c.previous, previousStrip, c.next, nextStrip[k]);
            c.previous = previousStrip;
        }
        for (std::size_t k = 0; k < traces.size(); ++k) {
            Cursor& c = cursors[k];
            // Traces that are not drawn now still advance their cursor, so the next strip starts
            // past their spans.
            if (traces[k].draw)
                fillRange(target, stride, c.next, nextStrip[k], traces[k].pixel);
            c.next = nextStrip[k];
        }
        // The open-ended strip has taken every remaining column, so the loop stops instead of
        // going on from the largest int.
        if (x1 == std::numeric_limits<int>::max())
            break;
        x0 = x1;
    }
}

} // namespace orv
