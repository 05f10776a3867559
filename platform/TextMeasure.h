// Pixel width of a text in a named font (label widths, language width budgets).
#pragma once

#include <string>

namespace orv {

struct FontSpec {
    std::string family = "Tahoma";
    int pixelSize = 11;
    bool bold = false;
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int width(const std::string& utf8Text, const FontSpec& font) const = 0;
    virtual int height(const FontSpec& font) const = 0;
};

} // namespace orv
