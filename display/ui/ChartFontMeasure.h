// Text widths and heights from Qt's font metrics, for the chart's layout
// (LabelWidth, MaxLabelsWidth, title placement).
#pragma once

#include "platform/TextMeasure.h"

#include <QFont>
#include <QFontMetrics>

#include <map>
#include <memory>
#include <tuple>

namespace orv {

QFont toQFont(const FontSpec& spec);

class ChartFontMeasure : public TextMeasure {
public:
    int width(const std::string& utf8Text, const FontSpec& font) const override;
    int height(const FontSpec& font) const override;
    const QFontMetrics& metrics(const FontSpec& font) const;

private:
    using Key = std::tuple<std::string, int, bool>;
    mutable std::map<Key, std::unique_ptr<QFontMetrics>> metrics_;
};

} // namespace orv
