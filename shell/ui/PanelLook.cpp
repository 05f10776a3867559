/*
 * Converts platform colour values to QColor and builds the panel's two fonts, each with fallback
 * families for systems that lack the first one.
 */
#include "shell/ui/PanelLook.h"

#include <QStringList>

namespace orv::ui::look {

// A value with any top-byte bit set is a system colour: 0xFF000005 maps to white and every other
// one returns `face`. Otherwise the low three bytes are red, green and blue from low to high, so
// 0x00302010 gives (0x10, 0x20, 0x30).
QColor fromPlatform(std::uint32_t value, const QColor& face)
{
    if (value == 0xFF000005u)
        return QColor(Qt::white);
    if ((value & 0xFF000000u) != 0)
        return face; // system colours: the face is the only one the window uses
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QFont panelFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont readoutFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Liberation Sans Narrow")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace orv::ui::look
