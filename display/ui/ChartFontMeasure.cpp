/*
 * Measures chart text through Qt font metrics. One QFontMetrics is built for each distinct family,
 * pixel size and boldness when first asked for, and kept for the measurer's lifetime. Each font
 * also keeps a table of texts it has measured, so labels drawn again and again are measured only
 * once.
 */
#include "display/ui/ChartFontMeasure.h"

#include <QString>

namespace orv {

QFont chartQFont(const FontSpec& fontSpec)
{
    QFont f(QString::fromStdString(fontSpec.family));
    // A pixel size of zero or less falls back to 11 pixels, so a spec without a size still gives a
    // usable font.
    f.setPixelSize(fontSpec.pixelSize > 0 ? fontSpec.pixelSize : 11);
    f.setBold(fontSpec.bold);
    return f;
}

ChartFontMeasure::Font& ChartFontMeasure::font(const FontSpec& fontSpec) const
{
    // The key holds the spec's own pixel size, so a size of 0 and an explicit 11 get separate
    // entries even though both build an 11-pixel font.
    Key key{fontSpec.family, fontSpec.pixelSize, fontSpec.bold};
    auto it = fonts_.find(key);
    if (it == fonts_.end())
        it = fonts_.emplace(key, Font{std::make_unique<QFontMetrics>(chartQFont(fontSpec)), {}}).first;
    return it->second;
}

const QFontMetrics& ChartFontMeasure::metrics(const FontSpec& fontSpec) const
{
    return *font(fontSpec).metrics;
}

int ChartFontMeasure::width(const std::string& utf8Text, const FontSpec& fontSpec) const
{
    Font& f = font(fontSpec);
    if (auto it = f.widths.find(utf8Text); it != f.widths.end())
        return it->second;
    // Once more than 4096 texts are held, the next new text empties the whole table before it is
    // added; entries are not evicted one at a time.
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
