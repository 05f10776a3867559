#include "display/TraceRaster.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// A row number for y, kept a little outside the clip so it always fits an int.
int rowOf(double y, const PixelRect& clip)
{
    if (!(y > clip.top - 1.0))
        return clip.top - 1;
    if (!(y < clip.bottom + 1.0))
        return clip.bottom + 1;
    return static_cast<int>(std::lround(y));
}

void fillSpan(std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& clip, int x, int a, int b,
              std::uint32_t pixel, std::vector<ColumnSpan>* written)
{
    if (x < clip.left || x > clip.right)
        return;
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
    std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(a) * stride + x;
    for (int y = a; y <= b; ++y, p += stride)
        *p = pixel;
}

} // namespace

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
            if (gap == 1) {
                const int joint = rowOf(previousLast, clip);
                top = std::min(top, joint);
                bottom = std::max(bottom, joint);
            } else if (gap > 1) {
                // Columns without points between two with points: the line
                // crosses them straight; only the visible ones are drawn.
                int fromRow = rowOf(previousLast, clip);
                const int firstX = std::max(previousX + 1, clip.left - 1);
                const int lastX = std::min(c.x - 1, clip.right + 1);
                if (firstX > previousX + 1)
                    fromRow = rowOf(previousLast + (c.first - previousLast) * (firstX - 1 - previousX) / gap, clip);
                for (int x = firstX; x <= lastX; ++x) {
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
        previousLast = c.last;
    }
}

void fillSpans(std::uint32_t* pixels, std::ptrdiff_t stride, const std::vector<ColumnSpan>& spans,
               std::uint32_t pixel)
{
    for (const ColumnSpan& s : spans) {
        std::uint32_t* p = pixels + static_cast<std::ptrdiff_t>(s.top) * stride + s.x;
        for (int y = s.top; y <= s.bottom; ++y, p += stride)
            *p = pixel;
    }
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
                const std::uint32_t t = dc * keep + 128;
                out |= std::min<std::uint32_t>(255, sc + ((t + (t >> 8)) >> 8)) << shift;
            }
            *p = out;
        }
    }
}

void copySpans(std::uint32_t* target, const std::uint32_t* source, std::ptrdiff_t stride,
               const std::vector<ColumnSpan>& spans)
{
    for (const ColumnSpan& s : spans) {
        std::ptrdiff_t i = static_cast<std::ptrdiff_t>(s.top) * stride + s.x;
        for (int y = s.top; y <= s.bottom; ++y, i += stride)
            target[i] = source[i];
    }
}

namespace {

// Groups spans by column: entries [start[x], start[x + 1]) of the result.
template <typename Span>
void byColumn(const std::vector<Span>& spans, int width, std::vector<int>& start, std::vector<Span>& grouped)
{
    start.assign(static_cast<std::size_t>(width) + 2, 0);
    for (const Span& s : spans)
        if (s.x >= 0 && s.x < width)
            ++start[static_cast<std::size_t>(s.x) + 2];
    for (std::size_t i = 2; i < start.size(); ++i)
        start[i] += start[i - 1];
    grouped.resize(static_cast<std::size_t>(start.back()));
    // start[x + 1] is the fill position of column x while filling; after it,
    // start[x] .. start[x + 1] is the column.
    for (const Span& s : spans)
        if (s.x >= 0 && s.x < width)
            grouped[static_cast<std::size_t>(start[static_cast<std::size_t>(s.x) + 1]++)] = s;
}

} // namespace

void redrawColumns(std::uint32_t* target, const std::uint32_t* source, std::ptrdiff_t stride, int width,
                   const std::vector<ColumnSpan>& previous, const std::vector<PaintSpan>& next)
{
    thread_local std::vector<int> oldStart, newStart;
    thread_local std::vector<ColumnSpan> oldSpans;
    thread_local std::vector<PaintSpan> newSpans;
    byColumn(previous, width, oldStart, oldSpans);
    byColumn(next, width, newStart, newSpans);

    for (int x = 0; x < width; ++x) {
        const PaintSpan* firstNew = newSpans.data() + newStart[static_cast<std::size_t>(x)];
        const PaintSpan* lastNew = newSpans.data() + newStart[static_cast<std::size_t>(x) + 1];
        const ColumnSpan* o = oldSpans.data() + oldStart[static_cast<std::size_t>(x)];
        const ColumnSpan* lastOld = oldSpans.data() + oldStart[static_cast<std::size_t>(x) + 1];
        for (; o != lastOld; ++o) {
            int y = o->top;
            while (y <= o->bottom) {
                int next = o->bottom + 1;
                bool covered = false;
                for (const PaintSpan* k = firstNew; k != lastNew; ++k) {
                    if (k->top <= y && y <= k->bottom) {
                        y = k->bottom + 1;
                        covered = true;
                        break;
                    }
                    if (k->top > y)
                        next = std::min(next, k->top);
                }
                if (covered)
                    continue;
                std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * stride + x;
                for (int row = y; row < next; ++row, i += stride)
                    target[i] = source[i];
                y = next;
            }
        }
        for (const PaintSpan* k = firstNew; k != lastNew; ++k) {
            std::uint32_t* p = target + static_cast<std::ptrdiff_t>(k->top) * stride + x;
            for (int row = k->top; row <= k->bottom; ++row, p += stride)
                *p = k->pixel;
        }
    }
}

void copySpansExcept(std::uint32_t* target, const std::uint32_t* source, std::ptrdiff_t stride, int width,
                     const std::vector<ColumnSpan>& spans, const std::vector<ColumnSpan>& keep)
{
    // The kept rows of every column, grouped by column.
    std::vector<int> start(static_cast<std::size_t>(width) + 1, 0);
    for (const ColumnSpan& k : keep)
        ++start[static_cast<std::size_t>(k.x) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<ColumnSpan> byColumn(keep.size());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (const ColumnSpan& k : keep)
        byColumn[static_cast<std::size_t>(fill[static_cast<std::size_t>(k.x)]++)] = k;

    auto copyRows = [&](int x, int a, int b) {
        std::ptrdiff_t i = static_cast<std::ptrdiff_t>(a) * stride + x;
        for (int y = a; y <= b; ++y, i += stride)
            target[i] = source[i];
    };
    for (const ColumnSpan& s : spans) {
        if (s.x < 0 || s.x >= width)
            continue;
        const ColumnSpan* first = byColumn.data() + start[static_cast<std::size_t>(s.x)];
        const ColumnSpan* last = byColumn.data() + start[static_cast<std::size_t>(s.x) + 1];
        int y = s.top;
        while (y <= s.bottom) {
            // Skip rows that a kept span covers; otherwise copy up to the next one.
            int next = s.bottom + 1;
            bool covered = false;
            for (const ColumnSpan* k = first; k != last; ++k) {
                if (k->top <= y && y <= k->bottom) {
                    y = k->bottom + 1;
                    covered = true;
                    break;
                }
                if (k->top > y)
                    next = std::min(next, k->top);
            }
            if (covered)
                continue;
            copyRows(s.x, y, next - 1);
            y = next;
        }
    }
}

} // namespace orv
