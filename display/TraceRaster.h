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

// A span to write in a colour.
struct PaintSpan {
    int x = 0;
    int top = 0;
    int bottom = 0;
    std::uint32_t pixel = 0;
};

// Turns one frame of spans into the next, column by column: in each column the
// pixels of `previous` that no span of `next` covers again are copied back
// from `source`, then the spans of `next` are written in their order (later
// ones on top).  Working a column at a time keeps its rows in the cache
// between the two steps.  Spans must lie inside columns 0 .. width - 1.
void redrawColumns(std::uint32_t* target, const std::uint32_t* source, std::ptrdiff_t stride, int width,
                   const std::vector<ColumnSpan>& previous, const std::vector<PaintSpan>& next);

// Lays a premultiplied ARGB colour over the pixels of the rectangle
// left..right x top..bottom (inclusive, cut to `clip`).
void blendRect(std::uint32_t* pixels, std::ptrdiff_t stride, const PixelRect& clip, PixelRect rect,
               std::uint32_t premultiplied);

// Copies the pixels of `spans` from `source` to `target` (same layout).
void copySpans(std::uint32_t* target, const std::uint32_t* source, std::ptrdiff_t stride,
               const std::vector<ColumnSpan>& spans);

// Copies from `source` the pixels of `spans` that none of `keep` covers: what a
// previous frame drew and the next one does not draw over again.  `keep` must
// lie inside columns 0 .. width - 1.
void copySpansExcept(std::uint32_t* target, const std::uint32_t* source, std::ptrdiff_t stride, int width,
                     const std::vector<ColumnSpan>& spans, const std::vector<ColumnSpan>& keep);

} // namespace orv
