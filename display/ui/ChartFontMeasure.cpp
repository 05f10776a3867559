#include "display/ui/ChartFontMeasure.h"

#include <QString>

namespace orv {

QFont toQFont(const FontSpec& spec)
{
    QFont f(QString::fromStdString(spec.family));
    f.setPixelSize(spec.pixelSize > 0 ? spec.pixelSize : 11);
    f.setBold(spec.bold);
    return f;
}

const QFontMetrics& ChartFontMeasure::metrics(const FontSpec& font) const
{
    Key key{font.family, font.pixelSize, font.bold};
    auto it = metrics_.find(key);
    if (it == metrics_.end())
        it = metrics_.emplace(key, std::make_unique<QFontMetrics>(toQFont(font))).first;
    return *it->second;
}

int ChartFontMeasure::width(const std::string& utf8Text, const FontSpec& font) const
{
    return metrics(font).horizontalAdvance(QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
}

int ChartFontMeasure::height(const FontSpec& font) const
{
    return metrics(font).height();
}

} // namespace orv
