// The retained model of the main window's controls.  The core never touches a
// widget: it sets the state of a named control (`ImageStart`, `WaveFormPanel`,
// `TriggerBox` ...) and the Qt window renders that state and forwards input to
// the named handlers.  Tests read the same model without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orv {

enum class Cursor : std::uint8_t { Default, Hand, Arrow };
enum class Bevel : std::uint8_t { None, Lowered, Raised };

struct ControlState {
    bool visible = true;
    bool enabled = true;
    int picture = 0;          // index into the control's picture list
    std::string caption;      // UTF-8
    std::string hint;         // UTF-8 tool tip
    bool hasColor = false;    // colour is meaningful (swatches, panels, labels)
    std::uint32_t color = 0;  // platform colour value: red in the low byte
    bool hasFontColor = false;
    std::uint32_t fontColor = 0;
    bool bold = false;
    Cursor cursor = Cursor::Default;
    Bevel bevel = Bevel::None;
    bool down = false;        // pressed / checked / selected state of a button
    int itemIndex = -1;       // selected item of a list or radio group
    int left = -1;            // position when the logic places the control (-1: layout decides)
    int top = -1;
    bool operator==(const ControlState&) const = default;
};

class Controls {
public:
    // The state of a control, created with defaults on first use.
    ControlState& operator[](std::string_view name);
    const ControlState* find(std::string_view name) const;

    // Convenience setters that also bump the version.
    void setVisible(std::string_view name, bool v) { edit(name).visible = v; }
    void setEnabled(std::string_view name, bool v) { edit(name).enabled = v; }
    void setPicture(std::string_view name, int p) { edit(name).picture = p; }
    void setCaption(std::string_view name, std::string c) { edit(name).caption = std::move(c); }
    void setHint(std::string_view name, std::string h) { edit(name).hint = std::move(h); }
    void setColor(std::string_view name, std::uint32_t c)
    {
        auto& s = edit(name);
        s.hasColor = true;
        s.color = c;
    }
    void setCursor(std::string_view name, Cursor c) { edit(name).cursor = c; }

    bool visible(std::string_view name) const;
    bool enabled(std::string_view name) const;
    int picture(std::string_view name) const;
    std::string caption(std::string_view name) const;
    std::string hint(std::string_view name) const;

    // Increases on every change made through this model, so a view repaints
    // only when something changed.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // The window's own caption and enabled state.
    std::string windowCaption;
    bool windowEnabled = true;
    // The logic asks the window to close itself (the close path retries a
    // refused close once acquisition has wound down).
    bool windowCloseRequested = false;

    const std::map<std::string, ControlState, std::less<>>& all() const { return states_; }

private:
    ControlState& edit(std::string_view name)
    {
        ++version_;
        return (*this)[name];
    }
    std::map<std::string, ControlState, std::less<>> states_;
    std::uint64_t version_ = 0;
};

} // namespace orv
