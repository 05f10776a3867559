// The colours and fonts of the front panel, in one place.
#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>

namespace orv::ui::look {

inline const QColor Face{0xDD, 0xE1, 0xE6};        // the panel's face (the system's button face)
inline const QColor FaceLight{0xEC, 0xEE, 0xF1};   // group frames
inline const QColor FaceDark{0xC9, 0xCE, 0xD5};
inline const QColor Frame{0xB3, 0xBA, 0xC4};       // group frame border
inline const QColor Title{0x3A, 0x42, 0x4E};       // group titles
inline const QColor Text{0x1F, 0x24, 0x2B};
inline const QColor TextDim{0x80, 0x86, 0x90};
inline const QColor Accent{0x2F, 0x6D, 0xB5};
inline const QColor Tile{0xF7, 0xF8, 0xFA};        // channel tiles
inline const QColor Lcd{0xEE, 0xF2, 0xE4};         // readouts
inline const QColor LcdEdge{0x8C, 0x95, 0x80};
inline const QColor Bezel{0x23, 0x27, 0x2D};       // around the display

// A platform colour value (red in the low byte; 0xFF00000F the button face,
// 0xFF000005 the window colour) as a QColor; `face` stands for the button face.
QColor fromPlatform(std::uint32_t value, const QColor& face);

QFont panelFont(int pixelSize = 11, bool bold = false);   // "Tahoma" 11 px, or the closest the system has
QFont readoutFont(int pixelSize = 12, bool bold = true);

} // namespace orv::ui::look
