// A text measure for tests: every character (code point) is 10 pixels wide,
// a capital W `wWidth` pixels (or every other character `otherWidth`).
#pragma once

#include "platform/TextMeasure.h"

namespace orv::testing {

class FakeTextMeasure final : public TextMeasure {
public:
    explicit FakeTextMeasure(int wWidth = 10, int otherWidth = 10) : wWidth_(wWidth), otherWidth_(otherWidth) {}
    int width(const std::string& s, const FontSpec&) const override
    {
        int w = 0;
        for (unsigned char c : s) {
            if ((c & 0xC0) == 0x80)
                continue; // continuation byte of a code point already counted
            w += c == 'W' ? wWidth_ : otherWidth_;
        }
        return w;
    }
    int height(const FontSpec&) const override { return 13; }

private:
    int wWidth_;
    int otherWidth_;
};

} // namespace orv::testing
