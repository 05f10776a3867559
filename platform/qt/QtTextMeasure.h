// TextMeasure on QFontMetrics.  A family the system lacks ("Tahoma" on Linux)
// falls back to the system's closest font at the same pixel size.
#pragma once

#include "platform/TextMeasure.h"

#include <QFontMetrics>

#include <map>
#include <tuple>

namespace orv {

// Makes "Tahoma" available where the system lacks it but ships a
// metric-compatible copy (Debian's fonts-wine), so texts measure and clip as
// the width budgets expect.  Needs a QGuiApplication; safe to call again.
void registerTahomaFallback();

class QtTextMeasure final : public TextMeasure {
public:
    QtTextMeasure();
    int width(const std::string& utf8Text, const FontSpec& font) const override;
    int height(const FontSpec& font) const override;

    static QFont toQFont(const FontSpec& font);

private:
    const QFontMetrics& metrics(const FontSpec& font) const;
    mutable std::map<std::tuple<std::string, int, bool>, QFontMetrics> cache_;
};

} // namespace orv
