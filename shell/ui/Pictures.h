// The picture lists of the main window's picture buttons, and what each
// picture number looks like: a glyph of the project's icon set on a key cap in
// one of a few looks.  The logic names pictures by number exactly as the
// behaviour does; this table is the only place that knows what they show.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv::ui {

enum class PictureList {
    Connect,     // ImageListConnect: 0 not connected, 1 connected, 2/3 hovered, 4 disconnected
    Start,       // ImageListStart: 0-2 start, 3-5 stop (normal, pressed, hover)
    ScopeMode,   // ImageListScopeMode: 0-2 lab scope, 5-7 uninterrupted, 10-12 automotive
    TriggerMode, // ImageList3822: 0 released, 1 selected, 2 hovered
    Trigger,     // ImageList2322: sources 0-15, slopes 16-27, steps 28-33, auto threshold 34-39, selectors 42-44
    Fast,        // ImageListFast: 0-2 fast, 3-5 high resolution
    PlusMinus,   // ImagePlusMinus: 0/1 minus released/pressed, 2/3 plus
    Key,         // ImageListKey: 0 not the keyboard channel, 1 the keyboard channel
    Check,       // channel on/off: 0 off, 1 on
    Navigation,  // 32-pixel navigation list: first/prev/next/last x enabled/hover/disabled, 12-15 pressed
    Toolbar,     // ImageList49: tools 0-11 and 24-29, zoom 12-23, rulers 30-37
    Measurement, // 0 minimum, 1 maximum, 2 peak to peak, 3 frequency
    Arrow,       // 0 the blinking arrow of the automotive panel
};

enum class Look { Normal, Hover, Pressed, Selected, SelectedHover, Disabled };

// How the cap under the glyph is drawn.
enum class Cap { Key, None };

struct PictureSpec {
    const char* glyph = "";      // resources/icons/<glyph>.svg
    Look look = Look::Normal;
    std::uint32_t glyphRgb = 0;  // 0xRRGGBB; 0 = the look's own colour
};

PictureSpec pictureSpec(PictureList list, int picture);
Cap capOf(PictureList list);

// Sizes of the buttons of each list, in device-independent pixels.
struct PictureSize {
    int width, height, glyph;
};
PictureSize pictureSize(PictureList list);

} // namespace orv::ui
