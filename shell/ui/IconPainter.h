// Paints a picture of a picture list: the key cap in its look and the SVG glyph
// on it.  Glyphs are drawn in one colour and tinted here, so hover, pressed,
// selected and disabled looks come from one drawing each.
#pragma once

#include "shell/ui/Pictures.h"

#include <QColor>
#include <QRect>

class QPainter;

namespace orv::ui {

// `enabled` false draws the disabled look whatever the picture says.
void paintPicture(QPainter& p, const QRect& r, PictureList list, int picture, bool enabled);

// The key cap alone, for text buttons.
void paintKeyCap(QPainter& p, const QRectF& r, Look look);

// The glyph alone, tinted, for other widgets (the wait animation, labels).
void paintGlyph(QPainter& p, const QRectF& r, const char* glyph, const QColor& colour);

} // namespace orv::ui
