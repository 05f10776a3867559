// Draws the dense columns of a trace straight into 32-bit pixels: each column
// gets one vertical span from its highest to its lowest row, reaching back to
// the row where the previous column was left so that neighbouring columns
// join.  This is what a one-pixel line through every point would cover, at the
// cost of the pixels themselves.
#pragma once

#include "display/ChartModel.h"
#include "display/TraceReduction.h"

#include <cstdint>
#include <vector>

namespace orv {

// One written vertical span: rows top..bottom of column x.
struct ColumnSpan {
    int x = 0;
    int top = 0;
    int bottom = 0;
};

// pixels: row-major, `stride` pixels per row; only pixels inside `clip`
// (inclusive bounds) are written.  When `written` is given, every span written
// is appended to it (to put the pixels back later).  Without pixels the spans
// are only worked out into `written`.
void rasterColumns(std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& clip,
                   const std::vector<ColumnExtent>& columns, std::uint32_t pixel,
                   std::vector<ColumnSpan>* written = nullptr);

// Writes `spans` in one colour.
void fillSpans(std::uint32_t* pixels, std::ptrdiff_t stride, const std::vector<ColumnSpan>& spans,
               std::uint32_t pixel);

// A rectangle of an image kept column by column as runs of one colour.  The
// unchanging part of a chart is mostly plain background crossed by grid lines,
// so its columns take a few runs each: small enough to stay in the caches,
// where a copy of the pixels would be read from memory, one page per column,
// every time a trace leaves a pixel.
class KeptColumns {
public:
    // Takes `rect` (inclusive bounds) of the row-major `pixels`.
    void assign(const std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& rect);
    void clear();
    const PixelRect& rect() const { return rect_; }
    // Writes rows top..bottom of column x (inside rect()) into `target`.
    void copyTo(std::uint32_t* target, std::ptrdiff_t stride, int x, int top, int bottom) const;

private:
    struct Run {
        int top = 0; // first row
        std::uint32_t pixel = 0;
    };
    std::vector<Run> runs_;
    std::vector<std::size_t> columnStart_; // runs of column x: [start[x - left], start[x - left + 1])
    PixelRect rect_{0, 0, -1, -1};
};

// One trace's spans in the last frame and in this one, each in column order
// as rasterColumns gives them.
struct TraceChange {
    const std::vector<ColumnSpan>* previous = nullptr;
    const std::vector<ColumnSpan>* next = nullptr;
    std::uint32_t pixel = 0;
    bool draw = false; // write `next` now; otherwise the caller writes it later
};

// Turns the traces of the last frame into this frame's: the pixels of each
// trace's previous spans that its next spans do not cover go back to `kept`
// (inside its rectangle), then the traces that draw now write their next
// spans, in order (later ones on top).  A trace not drawn now must be written
// over everything afterwards.
void redrawTraces(std::uint32_t* target, std::ptrdiff_t stride, const KeptColumns& kept,
                  const std::vector<TraceChange>& traces);

// Lays a premultiplied ARGB colour over the pixels of the rectangle
// left..right x top..bottom (inclusive, cut to `clip`).
void blendRect(std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& clip, PixelRect rect,
               std::uint32_t premultiplied);

} // namespace orv
