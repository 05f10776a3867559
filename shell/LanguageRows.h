// The rows of the language table as far as the program itself defines them:
// the key column, the English column and the pixel-width budget of every row.
// A row number is a text's identity everywhere in the program, so every
// caption, hint and run-time text is looked up here by its row.  Other
// languages only add columns; the keys, budgets and targets stay as they are.
#pragma once

#include "platform/TextMeasure.h"

#include <functional>
#include <string>
#include <string_view>

namespace orv {

class Controls;

inline constexpr int LanguageRowCount = 251; // row 0 is the header row
inline constexpr int FixedLanguages = 6;     // built-in language columns 1..6

// Pressure unit (Theme.Pressure): rows 182 and 184 name the transducers in it.
enum class PressureUnit : int { Bar = 0, Psi = 1 };

// Column 0: "Target\Language" in row 0, then the key of each row.
std::string_view languageKey(int row, PressureUnit unit = PressureUnit::Bar);
// Column 1: "English" in row 0, then the English text of each row.  Empty for
// a row outside 0..250.
std::string_view englishText(int row, PressureUnit unit = PressureUnit::Bar);

// WW: the width code of rows 1..250 (0 for anything else).
int widthCode(int row);
// The measuring text of a width code: v capital "W" for v <= 100, otherwise
// v - 100 capital "W" followed by one small "w".
std::string WWidth(int volume);
// Deletes characters (whole UTF-8 code points) from the end while the text is
// wider than maxStringWidth in the font; the result may be empty.
std::string CorrectWidth(const std::string& source, int maxStringWidth, const TextMeasure& measure,
                         const FontSpec& font = {});
// The pixel budget of a row: the width of WWidth(WW[row]) in the font.
int rowBudget(int row, const TextMeasure& measure, const FontSpec& font = {});
// A text clipped to the budget of its row.
std::string clipToRow(int row, const std::string& text, const TextMeasure& measure, const FontSpec& font = {});

// The text of a row in the language being applied, before clipping.
using RowText = std::function<std::string(int row)>;
RowText englishRows(PressureUnit unit = PressureUnit::Bar);

// What the main window's captions depend on besides the language.
struct MainWindowTextState {
    bool connected = false;           // hint of the connect picture: row 2 instead of row 1
    std::string modeCaption;          // Form1ModeCaption: category of an active automotive test
    std::string channelAProbeName;    // channel A's probe name, appended to the mode caption
};

// Writes the captions and hints of the main window's controls from the rows
// that feed them, each clipped to its row's budget, and then the coupling
// hints of the channel tiles (by the "DC"/"ZBL" caption each tile shows).
// This is the one place the main window's translatable texts come from.
void applyLanguageToControls(Controls& controls, const RowText& text, const TextMeasure& measure,
                             const MainWindowTextState& state = {});
void applyEnglishToControls(Controls& controls, const TextMeasure& measure, const MainWindowTextState& state = {},
                            PressureUnit unit = PressureUnit::Bar);

} // namespace orv
