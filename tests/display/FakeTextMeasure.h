// Text metrics without a font: every character is 6 pixels wide, a line is the
// font's pixel size plus 2.
#pragma once

#include "platform/TextMeasure.h"

namespace orv::testing {

class FakeTextMeasure : public TextMeasure {
public:
    int width(const std::string& utf8Text, const FontSpec&) const override
    {
        int chars = 0;
        for (unsigned char c : utf8Text)
            if ((c & 0xC0) != 0x80)
                ++chars;
        return 6 * chars;
    }
    int height(const FontSpec& font) const override { return font.pixelSize + 2; }
};

} // namespace orv::testing
