/*
 * Tests the language row table. It holds 251 rows, each with a key, an English text and a width
 * code, and its transducer rows switch with the pressure unit. Width codes become measuring
 * strings of capital W, and texts are clipped to each row's pixel budget by whole code points. The
 * English texts, or any language's texts, are then applied to the main-window controls through a
 * text measure.
 */
#include "shell/Controls.h"
#include "shell/LanguageRows.h"
#include "tests/shell/FakeTextMeasure.h"

#include <gtest/gtest.h>

using namespace orv;
using orv::testing::FakeTextMeasure;

TEST(LanguageRows, KeysAndEnglishOfEveryRow)
{
    // Row 0 is a header, and rows 1 to 250 must each have a key, an English text and a positive
    // width code. Rows outside 0 to 250, such as 251 and -1, give an empty text.
    EXPECT_EQ(LanguageRowCount, 251);
    EXPECT_EQ(languageKey(0), "Target\\Language");
    EXPECT_EQ(englishText(0), "English");
    for (int r = 1; r < LanguageRowCount; ++r) {
        EXPECT_FALSE(languageKey(r).empty()) << r;
        EXPECT_FALSE(englishText(r).empty()) << r;
        EXPECT_GT(widthCode(r), 0) << r;
    }
    EXPECT_EQ(englishText(251), "");
    EXPECT_EQ(englishText(-1), "");

    struct Row {
        int row;
        const char* key;
        const char* english;
    };
    // Keys and texts are compared byte for byte, spelling included, and one key holds non-ASCII
    // bytes that must be kept exactly.
    const Row rows[] = {
        {1, "btn.Connect", "Connect"},          {2, "btn.Disconnect", "Disconnect"},
        {3, "lbl.ScopeMode", "Scope Mode"},     {4, "btn.LabScope", "Lab Scope"},
        {10, "btn.Single", "Single"},           {13, "hnt.Rising25%", "Rising edge 25%"},
        {18, "btn.LevelTracking", "Level tracking"},
        {26, "lbl.\xD0\x9C" "ode", "Mode"},     {56, "lbl.Sections", "Number of Sections"},
        {60, "hnt.TimeDB", "Double buffer"},    {74, "btn.RulerTimeMeasurementColor", "Ruler time mesurement color"},
        {135, "tcl.Currnet", "Current"},        {146, "lbl.UseALinear", "Use a linear equation to scale the data"},
        {157, "msg.NameExists", "The name already exists."},
        {165, "lbl.Fraquency", "Fraquency"},    {170, "msg.HelpNotAvailable", "Help information is not available."},
        {171, "prb.NoScaled", "No scaled"},     {190, "prb.MAF10kHz", "MAF Frequency 10kHz"},
        {191, "aum.ABSAnalogue", "ABS Analogue"}, {202, "aum.MAFFreq10kHz", "MAF Freq 10kHz"},
        {227, "aum.IgnitionDIS", "Ignition DIS"}, {241, "aum.CRpressuresensor", "CR pressure sensor"},
        {250, "aum.CANBUS", "CAN BUS"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(languageKey(r.row), r.key) << r.row;
        EXPECT_EQ(englishText(r.row), r.english) << r.row;
    }
    // Row 155 is the only multi-line text checked here, with CR LF breaks inside it.
    EXPECT_EQ(englishText(155), "Click OK to retry the connection.\r\nOr reset the Orvento power supply and press OK.\r\n"
                                "Or press Cancel for DEMO");
}

TEST(LanguageRows, TransducerRowsFollowThePressureUnit)
{
    // In the default unit row 182 reads 35bar. With Psi, both the key and the English text switch:
    // 182 becomes 500psi and 184 becomes 200psi. Row 183 stays the same in either unit.
    EXPECT_EQ(englishText(182), "Transd. 35bar-PDS500G");
    EXPECT_EQ(languageKey(184), "prb.Transducer14bar-PDS500G");
    EXPECT_EQ(englishText(182, PressureUnit::Psi), "Transd. 500psi-PDS500G");
    EXPECT_EQ(languageKey(182, PressureUnit::Psi), "prb.Transducer500psi-PDS500G");
    EXPECT_EQ(englishText(184, PressureUnit::Psi), "Transd. 200psi-PDS500G");
    EXPECT_EQ(languageKey(184, PressureUnit::Psi), "prb.Transducer200psi-PDS500G");
    EXPECT_EQ(englishText(183, PressureUnit::Psi), "Boost pressure sensor");
}

TEST(LanguageRows, WidthCodesAndMeasuringTexts)
{
    // Each pair gives a row and its width code. Rows 0 and 251 have no code and give 0.
    const std::pair<int, int> codes[] = {{1, 64},   {4, 109},  {8, 3},    {25, 6},   {26, 15}, {50, 16},
                                         {63, 114}, {73, 114}, {100, 5},  {116, 103}, {149, 23}, {150, 4},
                                         {155, 100}, {170, 64}, {175, 13}, {176, 13}, {250, 13}};
    for (auto [row, code] : codes)
        EXPECT_EQ(widthCode(row), code) << row;
    EXPECT_EQ(widthCode(0), 0);
    EXPECT_EQ(widthCode(251), 0);

    // Codes up to 100 become that many capital W, so 3 gives WWW and 100 gives 100 W. Codes above
    // 100 give code minus 100 capital W and then one small w: 109 gives 9 W plus w, and 101 gives
    // W plus w. Code 0 gives an empty string.
    EXPECT_EQ(WWidth(109), "WWWWWWWWWw");
    EXPECT_EQ(WWidth(3), "WWW");
    EXPECT_EQ(WWidth(100), std::string(100, 'W'));
    EXPECT_EQ(WWidth(101), "Ww");
    EXPECT_EQ(WWidth(0), "");
}

TEST(LanguageRows, CorrectWidthCutsWholeCharactersFromTheEnd)
{
    const FakeTextMeasure m; // 10 px a character
    // At 10 px a character, the nine letters of Threshold take exactly 90 px and fit. At 89 px the
    // last letter goes, and at 5 px nothing fits.
    EXPECT_EQ(CorrectWidth("Threshold", 90, m), "Threshold");
    EXPECT_EQ(CorrectWidth("Threshold", 89, m), "Threshol");
    EXPECT_EQ(CorrectWidth("Threshold", 5, m), "");
    EXPECT_EQ(CorrectWidth("", 0, m), "");
    // Cyrillic letters are two bytes each: the cut never splits one.
    EXPECT_EQ(CorrectWidth("\xD0\xA1\xD0\xB2\xD1\x8A\xD1\x80\xD0\xB7", 30, m), "\xD0\xA1\xD0\xB2\xD1\x8A");
    // Row 8 allows three capital W: a long translation keeps what fits.
    const FakeTextMeasure wide(12);
    // Row 8 has code 3, so its measuring string is WWW, which is 36 px when W is 12 px. Aucune
    // valeur then keeps 3 characters (30 px), because a fourth would take it to 40 px.
    EXPECT_EQ(rowBudget(8, wide), 36);
    EXPECT_EQ(clipToRow(8, "Aucune valeur", wide), "Auc");
}

TEST(LanguageRows, EnglishFeedsTheMainWindowCaptionsAndHints)
{
    Controls c;
    // The hints of the coupling texts follow their current captions. DC selects the DC coupling
    // hint and ZBL the zero-offset hint.
    c.setCaption("ChAACText", "DC");
    c.setCaption("ChBACText", "ZBL");
    const FakeTextMeasure m(20, 8); // proportions of a real font: W is wide
    applyEnglishToControls(c, m);
    EXPECT_EQ(c.hint("ImageDisconnected"), "Connect");
    EXPECT_EQ(c.caption("ScopeModeBox"), "Scope Mode");
    EXPECT_EQ(c.caption("TriggerBox"), "Trigger");
    EXPECT_EQ(c.caption("LabelNone"), "None");
    EXPECT_EQ(c.caption("LabelSingle"), "Single");
    EXPECT_EQ(c.hint("ImageUpUp"), "Rising edge 75%");
    EXPECT_EQ(c.hint("ImageDownUp"), "Rising edge 25%");
    EXPECT_EQ(c.hint("ImageUpDown"), "Falling edge 75%");
    EXPECT_EQ(c.hint("ImageDownDown"), "Falling edge 25%");
    EXPECT_EQ(c.caption("TriggerPretriggerBox"), "Pre-Trigger");
    EXPECT_EQ(c.hint("ImageThresholdAuto"), "Level tracking");
    EXPECT_EQ(c.hint("ChCInvText"), "Invert");
    EXPECT_EQ(c.hint("ImageStop"), "Stop");
    EXPECT_EQ(c.caption("WaveFormBox"), "Waveform");
    EXPECT_EQ(c.hint("ChD3Text"), "Probe type");
    EXPECT_EQ(c.hint("ImageSlow"), "High Resolution");
    EXPECT_EQ(c.hint("TimeDB"), "Double buffer");
    EXPECT_EQ(c.caption("TriggerChannelBox"), "Source");
    EXPECT_EQ(c.hint("ChAACText"), "DC coupling shows all of an input signal");
    EXPECT_EQ(c.hint("ChBACText"), "ZBL - Offset above the Zero");

    // Applying the same texts again changes nothing, so the window redraws nothing.
    const auto version = c.version();
    applyEnglishToControls(c, m);
    EXPECT_EQ(c.version(), version);

    // In the connected state the connect image's hint becomes Disconnect. The Scope Mode caption
    // also gains the mode and channel A's probe name, joined as Sensors-CKP Hall.
    MainWindowTextState connected;
    connected.connected = true;
    connected.modeCaption = "Sensors";
    connected.channelAProbeName = "CKP Hall";
    applyEnglishToControls(c, m, connected);
    EXPECT_EQ(c.hint("ImageDisconnected"), "Disconnect");
    EXPECT_EQ(c.caption("ScopeModeBox"), "Scope Mode: Sensors-CKP Hall");
}

TEST(LanguageRows, EveryTextIsClippedToItsRowBudget)
{
    Controls c;
    const FakeTextMeasure m(12); // a capital W is 12 px, everything else 10 px
    // Every row takes its text from the callback. The row-8 text is cut to three 10 px characters
    // against its 36 px budget, while x fits every row unchanged.
    applyLanguageToControls(c, [](int row) { return row == 8 ? std::string("Nothing at all") : std::string("x"); }, m);
    EXPECT_EQ(c.caption("LabelNone"), "Not"); // 3 W = 36 px
    EXPECT_EQ(c.caption("LabelAuto"), "x");
}
