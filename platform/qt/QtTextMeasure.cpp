/*
 * Measures text with Qt font metrics, building one QFontMetrics per family, pixel size and
 * boldness and reusing it afterwards. Construction first makes sure the default family can be
 * found, registering font files at fixed paths when the system lacks it.
 */
#include "platform/qt/QtTextMeasure.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace orv {

void registerTahomaFallback()
{
    // The check and the registration run once per process, whichever measure is built first.
    static bool done = false;
    if (done)
        return;
    done = true;
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

QtTextMeasure::QtTextMeasure()
{
    registerTahomaFallback();
}

QFont QtTextMeasure::toQFont(const FontSpec& font)
{
    QFont f;
    // The two extra families stand in when the requested one is missing; a non-positive size falls
    // back to 11 pixels.
    f.setFamilies(QStringList{QString::fromStdString(font.family), QStringLiteral("DejaVu Sans"),
                              QStringLiteral("Liberation Sans")});
    f.setPixelSize(font.pixelSize > 0 ? font.pixelSize : 11);
    f.setBold(font.bold);
    return f;
}

const QFontMetrics& QtTextMeasure::metrics(const FontSpec& font) const
{
    const auto key = std::make_tuple(font.family, font.pixelSize, font.bold);
    auto it = cache_.find(key);
    if (it == cache_.end())
        it = cache_.emplace(key, QFontMetrics(toQFont(font))).first;
    // The returned reference stays valid because std::map never moves its entries on insertion.
    return it->second;
}

int QtTextMeasure::width(const std::string& utf8Text, const FontSpec& font) const
{
    return metrics(font).horizontalAdvance(QString::fromStdString(utf8Text));
}

int QtTextMeasure::height(const FontSpec& font) const
{
    return metrics(font).height();
}

} // namespace orv
