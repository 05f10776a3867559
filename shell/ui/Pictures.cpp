/*
 * Maps a picture list and a picture number to what is drawn: a glyph name, a Look state and, for
 * some lists, a tint, plus each list's cap style and size. pictureSpec switches on the list and
 * hands the two largest numbering schemes to tool and trigger. Most lists decode the number
 * arithmetically as a glyph group times a state count. Most out-of-range numbers fall to a fixed
 * default or disabled entry instead of indexing past a table.
 */
#include "shell/ui/Pictures.h"

namespace orv::ui {
namespace {

constexpr std::uint32_t Green = 0x1E9E4A;
constexpr std::uint32_t Red = 0xD23B2F;
constexpr std::uint32_t Grey = 0x7A818C;
constexpr std::uint32_t LedOff = 0x9AA1AB;
constexpr std::uint32_t LedOn = 0x22C55E;

PictureSpec tool(int picture)
{
    struct Entry {
        int normal, hover, pressed;
        const char* glyph;
    };
    // Each tool has three numbers: normal and hover are adjacent within 0 to 11, and pressed lies
    // in 24 to 29, so 8 is the floppy, 9 its hover and 28 its pressed look.
    static constexpr Entry tools[] = {
        {0, 1, 24, "gear"}, {2, 3, 25, "help"}, {4, 5, 26, "info"},
        {6, 7, 27, "folder-open"}, {8, 9, 28, "floppy"}, {10, 11, 29, "printer"},
    };
    for (const Entry& e : tools) {
        if (picture == e.normal)
            return {e.glyph, Look::Normal};
        if (picture == e.hover)
            return {e.glyph, Look::Hover};
        if (picture == e.pressed)
            return {e.glyph, Look::Pressed};
    }
    // Zoom tools: plain / highlighted / active (zoom area) or disabled.
    if (picture >= 12 && picture <= 23) {
        static constexpr const char* zoom[] = {"zoom-area", "zoom-in", "zoom-out", "zoom-exit"};
        // Zoom numbers run in threes per glyph, with k picking the glyph: 16 gives k = 1 (zoom-in)
        // and state 1, Hover. Only zoom-area's third state is Selected; the others' third is
        // Disabled.
        const int k = (picture - 12) / 3;
        const int state = (picture - 12) % 3;
        const Look third = k == 0 ? Look::Selected : Look::Disabled;
        return {zoom[k], state == 0 ? Look::Normal : state == 1 ? Look::Hover : third};
    }
    // Rulers: off, on, highlighted, disabled.
    if (picture >= 30 && picture <= 37) {
        // 30 to 33 are ruler-720 and 34 to 37 ruler-time, each cycling off, on, hover, disabled,
        // so 35 is ruler-time Selected.
        const char* glyph = picture < 34 ? "ruler-720" : "ruler-time";
        static constexpr Look looks[] = {Look::Normal, Look::Selected, Look::Hover, Look::Disabled};
        return {glyph, looks[(picture - 30) % 4]};
    }
    // Any number not matched above draws a disabled gear.
    return {"gear", Look::Disabled};
}

PictureSpec trigger(int picture)
{
    // Four numbers per letter: 6 gives letter-b (6 / 4 = 1) with look 6 % 4 = 2, Selected.
    if (picture >= 0 && picture <= 15) {
        static constexpr const char* letters[] = {"letter-a", "letter-b", "letter-c", "letter-d"};
        static constexpr Look looks[] = {Look::Normal, Look::Hover, Look::Selected, Look::Disabled};
        return {letters[picture / 4], looks[picture % 4]};
    }
    if (picture >= 16 && picture <= 27) {
        // Slope 1..4 = ImageUpUp, ImageUpDown, ImageDownUp, ImageDownDown.
        static constexpr const char* slopes[] = {"edge-rise-high", "edge-fall-high", "edge-rise-low",
                                                 "edge-fall-low"};
        static constexpr Look looks[] = {Look::Normal, Look::Hover, Look::Selected};
        // Three numbers per slope: 22 gives (22 - 16) / 3 = 2, edge-rise-low, with look 0, Normal.
        return {slopes[(picture - 16) / 3], looks[(picture - 16) % 3]};
    }
    switch (picture) {
    case 28: return {"minus", Look::Normal};
    case 29: return {"minus", Look::Pressed};
    case 30: return {"plus", Look::Normal};
    case 31: return {"plus", Look::Pressed};
    case 32: return {"minus", Look::Disabled};
    case 33: return {"plus", Look::Disabled};
    case 34: return {"level-track", Look::Normal};
    case 35: return {"level-track", Look::Pressed};
    case 36: return {"level-track", Look::Hover};
    case 37: return {"level-track", Look::SelectedHover};
    case 38: return {"level-track", Look::Pressed};
    case 39: return {"level-track", Look::Selected};
    case 42: return {"radio-off", Look::Normal};
    case 43: return {"radio-off", Look::Hover};
    case 44: return {"radio-on", Look::Selected};
    // Unlisted numbers, such as 40 and 41, draw a disabled level track.
    default: return {"level-track", Look::Disabled};
    }
}

} // namespace

PictureSpec pictureSpec(PictureList list, int p)
{
    switch (list) {
    case PictureList::Connect:
        switch (p) {
        case 1: return {"plug", Look::Normal, Green};
        case 2: return {"plug", Look::Hover, Green};
        case 3: return {"plug", Look::Hover, 0};
        case 4: return {"unplug", Look::Normal, Red};
        default: return {"unplug", Look::Normal, Grey};
        }
    case PictureList::Start: {
        static constexpr Look looks[] = {Look::Normal, Look::Pressed, Look::Hover};
        // 0 to 2 are play and 3 and up stop, with looks cycling normal, pressed, hover and
        // negatives treated as 0, so 4 is stop Pressed.
        const bool stop = p >= 3;
        return {stop ? "stop" : "play", looks[(p < 0 ? 0 : p) % 3], stop ? Red : Green};
    }
    case PictureList::ScopeMode: {
        static constexpr const char* modes[] = {"mode-lab", "mode-stream", "mode-auto"};
        // Five states per mode over 0 to 14; numbers outside fall back to mode-lab. So 6 is
        // mode-stream Selected and 16 is mode-lab Selected.
        const int group = p >= 0 && p < 15 ? p / 5 : 0;
        const int state = p >= 0 ? p % 5 : 0;
        const Look look = state == 0 ? Look::Normal : state == 1 ? Look::Selected : state == 2 ? Look::Hover
                                                                                               : Look::Disabled;
        return {modes[group], look};
    }
    case PictureList::TriggerMode:
        if (p == 1)
            return {"led", Look::Normal, LedOn};
        return {"led", p == 2 ? Look::Hover : Look::Normal, LedOff};
    case PictureList::Trigger:
        return trigger(p);
    case PictureList::Fast: {
        static constexpr Look looks[] = {Look::Normal, Look::Selected, Look::Hover};
        return {p >= 3 ? "hires" : "fast", looks[(p < 0 ? 0 : p) % 3]};
    }
    case PictureList::PlusMinus:
        // 0 and 1 are minus, 2 and 3 plus; odd numbers show the pressed look.
        return {p >= 2 ? "plus" : "minus", p % 2 == 1 ? Look::Pressed : Look::Normal};
    case PictureList::Key:
        return p == 1 ? PictureSpec{"key", Look::Normal, 0x2F6DB5} : PictureSpec{"key", Look::Normal, 0xB3B9C2};
    case PictureList::Check:
        return p == 1 ? PictureSpec{"check-on", Look::Normal, 0x2B3038} : PictureSpec{"check-off", Look::Normal, Grey};
    case PictureList::Navigation: {
        static constexpr const char* glyphs[] = {"nav-first", "nav-prev", "nav-next", "nav-last"};
        // 12 to 15 are the pressed looks of the four glyphs; 0 to 11 run three per glyph, so 7 is
        // nav-next Hover.
        if (p >= 12 && p <= 15)
            return {glyphs[p - 12], Look::Pressed};
        if (p < 0 || p > 11)
            return {"nav-first", Look::Disabled};
        static constexpr Look looks[] = {Look::Normal, Look::Hover, Look::Disabled};
        return {glyphs[p / 3], looks[p % 3]};
    }
    case PictureList::Toolbar:
        return tool(p);
    case PictureList::Measurement: {
        static constexpr const char* glyphs[] = {"meas-min", "meas-max", "meas-pp", "meas-freq"};
        // Numbers outside 0 to 3 show meas-freq.
        return {glyphs[p >= 0 && p < 4 ? p : 3], Look::Normal};
    }
    case PictureList::Arrow:
        return {"arrow-up", Look::Normal, 0x2F6DB5};
    }
    // Reached only for a list value outside the enumerators, which yields a default-constructed
    // spec.
    return {};
}

Cap capOf(PictureList list)
{
    // Key, Check, Measurement and Arrow are drawn without a key cap; every other list gets one.
    switch (list) {
    case PictureList::Key:
    case PictureList::Check:
    case PictureList::Measurement:
    case PictureList::Arrow:
        return Cap::None;
    default:
        return Cap::Key;
    }
}

PictureSize pictureSize(PictureList list)
{
    // PictureButton takes the first two numbers as its default width and height.
    switch (list) {
    case PictureList::Connect: return {50, 46, 30};
    case PictureList::Start: return {78, 50, 26};
    case PictureList::ScopeMode: return {46, 38, 26};
    case PictureList::TriggerMode: return {38, 22, 10};
    case PictureList::Trigger: return {25, 23, 15};
    case PictureList::Fast: return {38, 22, 15};
    case PictureList::PlusMinus: return {23, 22, 12};
    case PictureList::Key: return {18, 18, 16};
    case PictureList::Check: return {18, 18, 18};
    case PictureList::Navigation: return {30, 28, 16};
    case PictureList::Toolbar: return {40, 40, 24};
    case PictureList::Measurement: return {28, 18, 18};
    case PictureList::Arrow: return {16, 18, 16};
    }
    // Fallback size for a list value outside the enumerators.
    return {24, 24, 16};
}

} // namespace orv::ui
