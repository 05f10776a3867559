/*
 * Draws the panel's pictures: SVG glyphs from the ":/icons/" resources are rasterised, tinted to
 * one colour and cached, and can be set on a gradient key cap. paintPicture is the usual entry
 * point. It reads the picture's spec and size from its list, picks the look (disabled overrides
 * the spec) and the glyph colour, draws the cap, then hands a centred glyph rectangle to
 * paintGlyph. paintGlyph goes through tinted, which goes through renderer; both keep
 * function-local static caches that fill on first use and are never emptied.
 */
#include "shell/ui/IconPainter.h"

#include "shell/ui/PanelLook.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

// The icon resources live in a static library; make sure they are registered.
static void initOrventoIcons()
{
    // Q_INIT_RESOURCE has to expand outside any namespace, so the namespaced initIcons reaches it
    // through this global wrapper.
    Q_INIT_RESOURCE(icons);
}

namespace orv::ui {
namespace {

void initIcons()
{
    static bool done = false;
    if (!done) {
        initOrventoIcons();
        done = true;
    }
}

// One QSvgRenderer per glyph name, parsed on first request; e.g. glyph "x" loads ":/icons/x.svg".
// Entries are never removed, so the raw pointer returned stays valid for the program's life.
QSvgRenderer* renderer(const char* glyph)
{
    initIcons();
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    const QString name = QString::fromLatin1(glyph);
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, std::make_shared<QSvgRenderer>(QStringLiteral(":/icons/") + name + ".svg"));
    return it.value().get();
}

// A glyph rendered at a pixel size and tinted, cached.
QPixmap tinted(const char* glyph, QSize size, qreal dpr, const QColor& colour)
{
    static QHash<QString, QPixmap> cache;
    // The key holds every input that changes the pixels; e.g. glyph "x" at 20x20 and dpr 2 gives
    // "x|20x20|2|" followed by the colour's rgba value.
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(QLatin1String(glyph))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(colour.rgba());
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // The image is in device pixels: 20x20 at dpr 2 is 40x40, and setDevicePixelRatio below makes
    // it paint back at 20x20 logical size.
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // Scoped so the painter has finished with the image before it is converted below.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer(glyph)->render(&p, QRectF(QPointF(0, 0), QSizeF(size * dpr)));
        // SourceIn keeps the glyph's alpha and replaces its colour, so whatever colours the SVG
        // holds, the result is the glyph's shape in `colour`.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(img.rect(), colour);
    }
    img.setDevicePixelRatio(dpr);
    QPixmap pm = QPixmap::fromImage(img);
    cache.insert(key, pm);
    return pm;
}

QColor rgb(std::uint32_t v)
{
    // Reads v as 0xRRGGBB and ignores the top byte; e.g. 0x336699 gives (0x33, 0x66, 0x99),
    // opaque.
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

} // namespace

void paintKeyCap(QPainter& p, const QRectF& r, Look look)
{
    // Corners grow with the height up to 5 px: an 18 px cap gets 4, anything from 22.5 px up gets
    // 5.
    const qreal radius = std::min<qreal>(5.0, r.height() / 4.5);
    QColor top, bottom, border;
    switch (look) {
    case Look::Normal: top = QColor(0xFD, 0xFD, 0xFE); bottom = QColor(0xDC, 0xE0, 0xE6); border = QColor(0x95, 0x9E, 0xAB); break;
    case Look::Hover: top = QColor(0xFF, 0xFF, 0xFF); bottom = QColor(0xE4, 0xEC, 0xF7); border = QColor(0x4A, 0x8F, 0xD8); break;
    case Look::Pressed: top = QColor(0xC9, 0xCF, 0xD7); bottom = QColor(0xE3, 0xE6, 0xEA); border = QColor(0x75, 0x80, 0x8E); break;
    case Look::Selected: top = QColor(0x5A, 0x98, 0xE6); bottom = QColor(0x27, 0x61, 0xB0); border = QColor(0x1C, 0x4A, 0x8A); break;
    case Look::SelectedHover: top = QColor(0x78, 0xAE, 0xF0); bottom = QColor(0x35, 0x72, 0xC2); border = QColor(0x1C, 0x4A, 0x8A); break;
    case Look::Disabled: top = QColor(0xEE, 0xF0, 0xF2); bottom = QColor(0xE6, 0xE8, 0xEB); border = QColor(0xC4, 0xC9, 0xD0); break;
    }
    // Half-pixel insets put the 1 px border on pixel centres; the extra pixel at the bottom leaves
    // room for the shadow drawn 1.2 px lower.
    const QRectF body = r.adjusted(0.5, 0.5, -0.5, -1.5);
    if (look != Look::Pressed && look != Look::Disabled) {
        // A soft shadow under the cap.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 38));
        p.drawRoundedRect(body.translated(0, 1.2), radius, radius);
    }
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(border, 1));
    p.drawRoundedRect(body, radius, radius);
    // A light line just under the top edge, inset by the radius so it stays on the straight part
    // of the border.
    if (look == Look::Normal || look == Look::Hover) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        p.drawLine(QPointF(body.left() + radius, body.top() + 1.2), QPointF(body.right() - radius, body.top() + 1.2));
    }
}

void paintGlyph(QPainter& p, const QRectF& r, const char* glyph, const QColor& colour)
{
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Rounded, so a 15.6-wide rectangle asks for a 16-pixel glyph; the pixmap is drawn from r's
    // top-left, not centred.
    const QSize size(qRound(r.width()), qRound(r.height()));
    p.drawPixmap(r.topLeft(), tinted(glyph, size, dpr, colour));
}

void paintPicture(QPainter& p, const QRect& rect, PictureList list, int picture, bool enabled)
{
    PictureSpec drawn = pictureSpec(list, picture);
    Look lookNow = enabled ? drawn.look : Look::Disabled;
    const PictureSize size = pictureSize(list);
    // The glyph keeps 2 px clear on each side: a 24 px glyph in a 26x26 button shrinks to 22.
    const int glyph = std::min({size.glyph, rect.height() - 4, rect.width() - 4});

    // save and restore keep the pen, brush and hints set here out of the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Later rules win: the spec's own colour (0 meaning none) over the text colour, then white on
    // selected looks, then grey when disabled.
    QColor colour = look::Text;
    if (drawn.glyphRgb != 0)
        colour = rgb(drawn.glyphRgb);
    if (lookNow == Look::Selected || lookNow == Look::SelectedHover)
        colour = Qt::white;
    if (lookNow == Look::Disabled)
        colour = QColor(0xB0, 0xB6, 0xBF);

    if (capOf(list) == Cap::Key)
        paintKeyCap(p, rect, lookNow);
    QRectF g(0, 0, glyph, glyph);
    // The cap body is trimmed 0.5 px at the top and 1.5 px at the bottom, so its centre sits 0.5
    // px above the rectangle's; the glyph follows it.
    g.moveCenter(QRectF(rect).center() - QPointF(0, capOf(list) == Cap::Key ? 0.5 : 0));
    if (lookNow == Look::Pressed)
        g.translate(0, 1);
    // Only picture 1 of the trigger-mode list gets the halo, and only when enabled; it reaches 1.1
    // glyph sizes out, fading from alpha 150 to 0.
    if (list == PictureList::TriggerMode && picture == 1 && enabled) {
        // A lit LED glows.
        QRadialGradient halo(g.center(), glyph * 1.1);
        halo.setColorAt(0, QColor(0x22, 0xC5, 0x5E, 150));
        halo.setColorAt(1, QColor(0x22, 0xC5, 0x5E, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(g.center(), glyph * 1.1, glyph * 1.1);
    }
    paintGlyph(p, g, drawn.glyph, colour);
    p.restore();
}

} // namespace orv::ui
