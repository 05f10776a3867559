// The colours the chart takes from the current colour theme, the two built-in
// themes, and the rule that gives each chart element its colour.
//
// Colours are platform colour values: red in the low byte, then green, then
// blue.  The top byte is used as a transparency: the grid is drawn in the grid
// colour with 0x6B added to the top byte, i.e. 0x6B/255 transparent (the view
// draws a colour with alpha 255 - top byte).
#pragma once

#include <cstdint>

namespace orv {

class ChartModel;

struct ChartTheme {
    std::uint8_t ThemeType = 0; // 0 black, 1 white, 3 custom
    std::uint32_t ChannelAColor = 0;
    std::uint32_t ChannelBColor = 0;
    std::uint32_t ChannelCColor = 0;
    std::uint32_t ChannelDColor = 0;
    std::uint32_t BackColor = 0;
    std::uint32_t Ruler720Color = 0;
    std::uint32_t RulerTimeColor = 0;
    std::uint32_t TimeColor = 0;
    std::uint32_t Ruler720MeasurementColor = 0;
    std::uint32_t GridColor = 0;
    std::uint32_t MeasurementDataColor = 0;

    std::uint32_t channelColor(int c) const; // 0..3 = A..D
    bool operator==(const ChartTheme&) const = default;
};

ChartTheme BlackThemeDefault();
ChartTheme WhiteThemeDefault();

// The colour with `amount` added to its top byte (saturating at 0xFF).
std::uint32_t addToTopByte(std::uint32_t color, std::uint8_t amount);
inline constexpr std::uint8_t kGridTopByte = 0x6B;

// Gives every chart element its theme colour (series, axis labels, ticks,
// lines, grids, background, readout text, cylinder-one indicator, titles).
void applyChartTheme(ChartModel& chart, const ChartTheme& theme);

} // namespace orv
