#include "display/ui/ChartFontMeasure.h"

#include <QString>

namespace orv {

QFont chartQFont(const FontSpec& spec)
{
    QFont f(QString::fromStdString(spec.family));
    f.setPixelSize(spec.pixelSize > 0 ? spec.pixelSize : 11);
    f.setBold(spec.bold);
    return f;
}

ChartFontMeasure::Font& ChartFontMeasure::font(const FontSpec& spec) const
{
    Key key{spec.family, spec.pixelSize, spec.bold};
    auto it = fonts_.find(key);
    if (it == fonts_.end())
        it = fonts_.emplace(key, Font{std::make_unique<QFontMetrics>(chartQFont(spec)), {}}).first;
    return it->second;
}

const QFontMetrics& ChartFontMeasure::metrics(const FontSpec& spec) const
{
    return *font(spec).metrics;
}

int ChartFontMeasure::width(const std::string& utf8Text, const FontSpec& spec) const
{
    Font& f = font(spec);
    if (auto it = f.widths.find(utf8Text); it != f.widths.end())
        return it->second;
    if (f.widths.size() > 4096) // texts of every kind come and go; keep the memory bounded
        f.widths.clear();
    const int w = f.metrics->horizontalAdvance(
        QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
    f.widths.emplace(utf8Text, w);
    return w;
}

int ChartFontMeasure::height(const FontSpec& font) const
{
    return metrics(font).height();
}

} // namespace orv
