// Text widths and heights from Qt's font metrics, for the chart's layout
// (LabelWidth, MaxLabelsWidth, title placement).
#pragma once

#include "platform/TextMeasure.h"

#include <QFont>
#include <QFontMetrics>

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

namespace orv {

QFont chartQFont(const FontSpec& fontSpec);

class ChartFontMeasure : public TextMeasure {
public:
    int width(const std::string& utf8Text, const FontSpec& font) const override;
    int height(const FontSpec& font) const override;
    const QFontMetrics& metrics(const FontSpec& font) const;

private:
    using Key = std::tuple<std::string, int, bool>;
    struct Font {
        std::unique_ptr<QFontMetrics> metrics;
        std::unordered_map<std::string, int> widths; // measured texts, as labels repeat
    };
    Font& font(const FontSpec& fontSpec) const;
    mutable std::map<Key, Font> fonts_;
};

} // namespace orv
