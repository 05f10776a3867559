/*
 * Holds the fixed English language table, with a key, a text and a width code for each row, and
 * applies a language's rows to the main window's controls. rowOf() picks a row and swaps two
 * transducer rows for their psi versions. widthCode() and WWidth() turn a row's code into a sample
 * string whose measured width is that row's pixel budget, and CorrectWidth() trims a text by whole
 * UTF-8 code points until it fits. applyLanguageToControls() takes the rows from any RowText
 * source, clips each to its row, and writes captions and hints through setText(), which writes
 * only on change.
 */
#include "shell/LanguageRows.h"

#include "shell/Controls.h"

#include <array>

namespace orv {
namespace {

// One table row: a lookup key and the English text, both pointing at string literals, so the
// string_views handed out stay valid for the whole run. Rows are addressed by index, not by key:
// keys such as "btn.Ok" and "lbl.Mode" appear on several rows.
struct Row {
    const char* key;
    const char* english;
};

// Rows 0..250.  Rows 182 and 184 hold the bar texts; the psi texts are below.
constexpr std::array<Row, LanguageRowCount> Rows{{
    {"Target\\Language", "English"},
    // 1-10
    {"btn.Connect", "Connect"},
    {"btn.Disconnect", "Disconnect"},
    {"lbl.ScopeMode", "Scope Mode"},
    {"btn.LabScope", "Lab Scope"},
    {"btn.Uninterrupted", "Uninterrupted"},
    {"btn.Automotive", "Automotive"},
    {"lbl.Trigger", "Trigger"},
    {"btn.None", "None"},
    {"btn.Auto", "Auto"},
    {"btn.Single", "Single"},
    // 11-20
    {"lbl.Reserve", "Reserve"},
    {"hnt.Rising75%", "Rising edge 75%"},
    {"hnt.Rising25%", "Rising edge 25%"},
    {"hnt.Falling75%", "Falling edge 75%"},
    {"hnt.Falling25%", "Falling edge 25%"},
    {"lbl.Pre-Trigger", "Pre-Trigger"},
    {"lbl.Threshold", "Threshold"},
    {"btn.LevelTracking", "Level tracking"},
    {"lbl.Automotive", "Automotive"},
    {"btn.Sensors", "Sensors"},
    // 21-30
    {"btn.Injectors", "Injectors"},
    {"btn.Ignition", "Ignition"},
    {"btn.Diesel", "Diesel"},
    {"btn.Electrical", "Electrical"},
    {"btn.CAN", "CAN"},
    {"lbl.\xD0\x9C" "ode", "Mode"}, // the M of this key is the Cyrillic capital letter U+041C
    {"lbl.Channel A", "Channel A"},
    {"lbl.Channel B", "Channel B"},
    {"lbl.Channel C", "Channel C"},
    {"lbl.Channel D", "Channel D"},
    // 31-40
    {"lbl.Voltage", "Voltage"},
    {"lbl.Current", "Current"},
    {"lbl.Ignition", "Ignition"},
    {"lbl.Pressure", "Pressure"},
    {"lbl.UserDefined", "User defined"},
    {"lbl.Mode", "Mode"},
    {"lbl.Invert", "Invert"},
    {"lbl.Bipolar", "Bipolar"},
    {"hnt.Settings", "Settings"},
    {"hnt.Help", "Help"},
    // 41-50
    {"hnt.About", "About"},
    {"hnt.Open", "Open"},
    {"hnt.Save", "Save"},
    {"hnt.Print", "Print"},
    {"hnt.Start", "Start"},
    {"hnt.Stop", "Stop"},
    {"lbl.720\xC2\xB0", "720\xC2\xB0"},
    {"hnt.PhaseRuler", "720\xC2\xB0"},
    {"hnt.TimeRuler", "Time ruler"},
    {"lbl.WaveForm", "Waveform"},
    // 51-60
    {"hnt.ClearWaveform", "Clear Waveform"},
    {"lbl.Time", "Time"},
    {"hnt.ProbeType", "Probe type"},
    {"btn.Fast", "Fast"},
    {"hnt.HighResolution", "High Resolution"},
    {"lbl.Sections", "Number of Sections"},
    {"hnt.ZoomArea", "Zoom area"},
    {"hnt.DC", "DC coupling shows all of an input signal"},
    {"hnt.ZBL", "ZBL - Offset above the Zero"},
    {"hnt.TimeDB", "Double buffer"},
    // 61-70
    {"hnt.Reserve", "Reserve"},
    {"hnt.Reserve", "Reserve"},
    {"hnt.Reserve", "Reserve"},
    {"frm.Customize", "Customize"},
    {"btn.Ruler720Color", "Ruler 720\xC2\xB0 color"},
    {"btn.Ruler720MeasColor", "Ruler 720\xC2\xB0 measurement color"},
    {"btn.GridColor", "Grid color"},
    {"btn.ChAColor", "Ch.A color"},
    {"btn.ChBColor", "Ch.B color"},
    {"btn.ChCColor", "Ch.C color"},
    // 71-80
    {"btn.ChDColor", "Ch.D color"},
    {"btn.BackColor", "Back color"},
    {"btn.MeasurementDataColor", "Measurement data color"},
    {"btn.RulerTimeMeasurementColor", "Ruler time mesurement color"},
    {"btn.TimeColor", "Time color"},
    {"btn.DefaultBlack", "Default Black"},
    {"btn.DefaultWhite", "Default White"},
    {"btn.Ok", "OK"},
    {"btn.Cancel", "Cancel"},
    {"frm.AutomotiveMode", "Automotive Mode"},
    // 81-90
    {"lbl.Category", "Category"},
    {"rgr.Sensors", "Sensors"},
    {"rgr.Injectors", "Injectors"},
    {"rgr.Ignition", "Ignition"},
    {"rgr.Diesel", "Diesel"},
    {"rgr.Electrical", "Electrical"},
    {"rgr.CAN", "CAN"},
    {"lbl.Name", "Name"},
    {"lbl.Scope Mode", "Scope Mode"},
    {"rgr.LabScope", "Lab Scope"},
    // 91-100
    {"rgr.UninterruptedStream", "Uninterrupted stream"},
    {"lbl.Pre-Trigger", "Pre-trigger"},
    {"lbl.TriggerSource", "Source"},
    {"lbl.TriggerMode", "Mode"},
    {"rgr.Auto", "Auto"},
    {"rgr.None", "None"},
    {"rgr.Single", "Single"},
    {"lbl.DefaultTime", "Default Time"},
    {"lbl.TriggerSlope", "Slope"},
    {"rgr.Rising", "Rising"},
    // 101-110
    {"rgr.Falling", "Falling"},
    {"lbl.ChannelA", "Channel A"},
    {"lbl.ChannelB", "Channel B"},
    {"lbl.ChannelC", "Channel C"},
    {"lbl.ChannelD", "Channel D"},
    {"lbl.ProbeType", "Probe type"},
    {"rdr.Voltage", "Voltage"},
    {"rdr.Current", "Current"},
    {"rdr.Ignition", "Ignition"},
    {"rdr.Pressure", "Pressure"},
    // 111-120
    {"rdr.UserDefined", "User Defined"},
    {"lbl.Mode", "Mode"},
    {"lbl.Invert", "Invert"},
    {"lbl.Bipolar", "Bipolar"},
    {"lbl.DefaultRange", "Default range"},
    {"lblClear", "Clear"},
    {"btn.Save", "Save"},
    {"btn.Cancel", "Cancel"},
    {"frm.Settings", "Settings"},
    {"lbl.Theme", "Theme"},
    // 121-130
    {"rgr.Black", "Black"},
    {"rgr.White", "White"},
    {"rgr.Custom", "Custom"},
    {"btn.Customize", "Customize"},
    {"lblGrid", "Grid"},
    {"lblX.Grid", "X Grid"},
    {"lblY.Grid", "Y Grid"},
    {"lbl.Language", "Language"},
    {"btn.Add", "Add"},
    {"btn.Default", "Default"},
    // 131-140
    {"btn.Ok", "OK"},
    {"btn.Cancel", "Cancel"},
    {"frm.AddCustomProbe", "Add custom probe"},
    {"tcl.Voltage", "Voltage"},
    {"tcl.Currnet", "Current"},
    {"tcl.Ignition", "Ignition"},
    {"tcl.Pressure", "Pressure"},
    {"tcl.UserDefined", "User defined"},
    {"lbl.ProbeName", "Probe name"},
    {"lbl.Caption", "Caption"},
    // 141-150
    {"lbl.Dimension", "Dimension"},
    {"lbl.Mode", "Mode"},
    {"lbl.Invert", "Invert"},
    {"lbl.Bipolar", "Bipolar"},
    {"lbl.MaxInputRange", "Max input range"},
    {"lbl.UseALinear", "Use a linear equation to scale the data"},
    {"lbl.Gradient", "Gradient"},
    {"lbl.Offset", "Offset"},
    {"lbl.Example 10:1", "Example: Attenuator"},
    {"lbl.Caption", "Caption"},
    // 151-160
    {"lbl.MaxInputRange", "Max input range"},
    {"lbl.ExampleCR 180MPa", "Example: CR pressure sensor"},
    {"lbl.ExampleCC 20A", "Example: Current clamp"},
    {"lbl.ExampleIgn", "Example: Secondary Pickup"},
    {"msg.ResetPower", "Click OK to retry the connection.\r\nOr reset the Orvento power supply and press OK.\r\n"
                       "Or press Cancel for DEMO"},
    {"msg.FileExists", "File exists! Overwrite?"},
    {"msg.NameExists", "The name already exists."},
    {"pup.Add", "Add"},
    {"pup.Edit", "Edit"},
    {"pup.Erase", "Erase"},
    // 161-170
    {"frm.Measurements", "Measurements"},
    {"lbl.Minimum", "Minimum"},
    {"lbl.Maximum", "Maximum"},
    {"lbl.PeakToPeak", "PeakToPeak"},
    {"lbl.Fraquency", "Fraquency"},
    {"frm.Help", "Help"},
    {"btn.AdditionalHelp", "Additional Help"},
    {"btn.Close", "Close"},
    {"btn.Back", "Back"},
    {"msg.HelpNotAvailable", "Help information is not available."},
    // 171-180
    {"prb.NoScaled", "No scaled"},
    {"prb.Attenuator10", "Attenuator 10:1"},
    {"prb.Attenuator20", "Attenuator 20:1"},
    {"prp.CurrentClamp20A", "Current clamp 20A"},
    {"prp.CurrentClamp60A", "Current clamp 60A"},
    {"prp.CurrentClamp200A", "Current clamp 200A"},
    {"prp.CurrentClamp600A", "Current clamp 600A"},
    {"prp.CurrentClamp1000A", "Current clamp 1000A"},
    {"prp.SecondaryPickup", "Secondary pickup"},
    {"prb.COP", "Coil on plug"},
    // 181-190
    {"prb.PulseSensor", "Pulse sensor"},
    {"prb.Transducer35bar-PDS500G", "Transd. 35bar-PDS500G"},
    {"prb.BoostSensor", "Boost pressure sensor"},
    {"prb.Transducer14bar-PDS500G", "Transd. 14bar-PDS500G"},
    {"prb.CRPressure180MPa", "CR pressure 180 MPa"},
    {"prb.CRPressure150MPA", "CR pressure 150 MPa"},
    {"prb.Transducer250PSI", "Transducer 250 PSI"},
    {"prb.Transducer17BAR", "Transducer 17 BAR"},
    {"prb.MAF5kHz", "MAF Frequency 5kHz"},
    {"prb.MAF10kHz", "MAF Frequency 10kHz"},
    // 191-200
    {"aum.ABSAnalogue", "ABS Analogue"},
    {"aum.ABSDigital", "ABS Digital"},
    {"aum.CKPHall", "CKP Hall"},
    {"aum.CKPInductive", "CKP Inductive"},
    {"aum.CMPACExcited", "CMP AC Excited"},
    {"aum.CMPHall", "CMP Hall"},
    {"aum.CMPInductive", "CMP Inductive"},
    {"aum.ECTSensor", "ECT Sensor"},
    {"aum.HallSensor", "Hall Sensor"},
    {"aum.KnockSensor", "Knock Sensor"},
    // 201-210
    {"aum.MAFAirVane", "MAF Air Vane"},
    {"aum.MAFFreq10kHz", "MAF Freq 10kHz"},
    {"aum.MAFFreq5kHz", "MAF Freq 5kHz"},
    {"aum.MAFHotFilmAnalog", "MAF HotFilm Analog"},
    {"aum.MAFHotFilmDigital", "MAF HotFilm Digital"},
    {"aum.MAFHotWire", "MAF HotWire"},
    {"aum.MAPAnalogue", "MAP Analogue"},
    {"aum.MAPDigital", "MAP Digital"},
    {"aum.O2LambdaTitanium", "O2Lambda Titanium"},
    {"aum.O2LambdaWideband", "O2Lambda Wideband"},
    // 211-220
    {"aum.O2LambdaZirconium", "O2Lambda Zirconium"},
    {"aum.RPMSensor", "RPM Sensor"},
    {"aum.TPSPotentiometer", "TPS Potentiometer"},
    {"aum.VSSSensor", "VSS Sensor"},
    {"aum.MonoInjectorVvsA", "Mono Injector VvsA"},
    {"aum.MonoInjectorV", "Mono Injector V"},
    {"aum.PeakHoldInjVvsA", "Peak Hold Inj. VvsA"},
    {"aum.PeakHoldInjV", "Peak Hold Inj. V"},
    {"aum.PetrolPiezoInjVvsA", "Petrol Piezo Inj. VvsA"},
    {"aum.PetrolPiezoInjV", "Petrol Piezo Inj. V"},
    // 221-230
    {"aum.SaturatedInjVvsA", "Saturated Inj. VvsA"},
    {"aum.SaturatedInjV", "Saturated Inj. V"},
    {"aum.LPGCNGInjVvsA", "LPG CNG Inj. VvsA"},
    {"aum.LPGCNGInjV", "LPG CNG Inj. V"},
    {"aum.IgnitionCoilonplug", "Ignition Coil on plug"},
    {"aum.IgnitionDI", "Ignition DI"},
    {"aum.IgnitionDIS", "Ignition DIS"},
    {"aum.IgnitionDistributor", "Ignition Distributor"},
    {"aum.PrimaryCurrent", "Primary Current"},
    {"aum.PrimaryVvsA", "Primary VvsA"},
    // 231-240
    {"aum.PrimaryVoltage", "Primary Voltage"},
    {"aum.BoostPressureSensor", "Boost Pressure Sensor"},
    {"aum.CRInjectorVoltage", "CR Injector Voltage"},
    {"aum.CRInjectorVvsA", "CR Injector VvsA"},
    {"aum.CRPiezoInjVsA", "CR Piezo Inj. VsA"},
    {"aum.CRPiezoInjVoltage", "CR Piezo Inj. Voltage"},
    {"aum.FuelPressValveVvsA", "Fuel Press. Valve VvsA"},
    {"aum.FuelPressValveV", "Fuel Press. Valve V"},
    {"aum.FuelQuantValveVvsA", "Fuel Quant. Valve VvsA"},
    {"aum.FuelQuantValveV", "Fuel Quant. Valve V"},
    // 241-250
    {"aum.CRpressuresensor", "CR pressure sensor"},
    {"aum.CRPress180MPa", "CR Press. 180 MPa"},
    {"aum.CRPress150MPa", "CR Press. 150 MPa"},
    {"aum.VP44AdvanceValveA", "VP44 Advance Valve A"},
    {"aum.VP44MeteringValveA", "VP44 Metering Valve A"},
    {"aum.BatteryTest", "Battery Test"},
    {"aum.Charging", "Charging"},
    {"aum.Potentiometer", "Potentiometer"},
    {"aum.Solenoid", "Solenoid"},
    {"aum.CANBUS", "CAN BUS"},
}};

// The transducer rows in psi.
constexpr Row Row182Psi{"prb.Transducer500psi-PDS500G", "Transd. 500psi-PDS500G"};
// rowOf() returns these instead of rows 182 and 184 only for PressureUnit::Psi; every other unit
// reads the bar rows in Rows.
constexpr Row Row184Psi{"prb.Transducer200psi-PDS500G", "Transd. 200psi-PDS500G"};

// WW[1..250]; index 0 is unused.
constexpr std::array<unsigned char, LanguageRowCount> WW = [] {
    // head[r - 1] is the code of row r for rows 1..175; the loops below copy it across and fill in
    // the remaining rows.
    constexpr unsigned char head[175] = {
        64, 64, 25, 109, 109, 105, 11, 3, 3, 3, 6, 64, 64, 64, 64, 8, 16, 64, 8, 6, 6, 7, 6, 6, 6,             // 1-25
        15, 8, 8, 8, 8, 15, 15, 15, 15, 15, 107, 107, 105, 64, 6, 64, 64, 64, 64, 64, 64, 6, 64, 64, 16,       // 26-50
        64, 15, 64, 102, 107, 11, 64, 64, 64, 64, 14, 14, 114, 40, 40, 40, 12, 14, 14, 14, 14, 14, 114, 40, 40, // 51-75
        9, 9, 6, 6, 40, 12, 104, 104, 104, 104, 104, 104, 30, 25, 12, 12, 30, 8, 11, 3, 3, 3, 40, 14, 5,       // 76-100
        5, 30, 30, 30, 30, 25, 8, 8, 8, 8, 8, 104, 104, 104, 25, 103, 6, 6, 20, 20, 12, 12, 12, 7, 20,         // 101-125
        20, 20, 20, 7, 25, 7, 7, 20, 12, 12, 12, 12, 15, 16, 7, 8, 5, 5, 5, 25, 20, 9, 9, 23, 4,               // 126-150
        8, 22, 22, 22, 100, 64, 64, 32, 32, 32, 40, 8, 8, 8, 8, 30, 12, 12, 12, 64, 13, 13, 13, 13, 13,        // 151-175
    };
    // Value-initialised, so index 0, which no loop writes, stays 0. widthCode() never reads it
    // anyway, since it asks only for row >= 1.
    std::array<unsigned char, LanguageRowCount> ww{};
    // head is read at r - 1 so that ww can keep the row number as its index.
    for (int r = 1; r <= 175; ++r)
        ww[r] = head[r - 1];
    // Every row from 176 to the end of the table gets the same code, 13.
    for (int r = 176; r < LanguageRowCount; ++r)
        ww[r] = 13;
    return ww;
}();

// Returns a pointer into static storage, or null for a row outside 0..LanguageRowCount-1. Example:
// row 182 with Psi gives the "Transd. 500psi-PDS500G" row, while any other unit gives the "Transd.
// 35bar-PDS500G" row of Rows.
const Row* rowOf(int row, PressureUnit unit)
{
    // A negative row is rejected here, before it is cast to size_t below.
    if (row < 0 || row >= LanguageRowCount)
        return nullptr;
    if (unit == PressureUnit::Psi && row == 182)
        return &Row182Psi;
    if (unit == PressureUnit::Psi && row == 184)
        return &Row184Psi;
    // Rows is indexed by row number directly; entry 0 is the header row.
    return &Rows[static_cast<std::size_t>(row)];
}

// Length in bytes of the last UTF-8 code point of a non-empty text.
std::size_t lastCodePointBytes(const std::string& s)
{
    // Counts back over continuation bytes, stopping at the start of the text or after four bytes.
    // Example: for a text ending in a two-byte character, the last byte is a continuation, so n
    // becomes 2; the byte before it is the lead byte, so 2 is returned. The text must be
    // non-empty, because s[s.size() - 1] is read at once.
    std::size_t n = 1;
    while (n < s.size() && n < 4 && (static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80)
        ++n;
    // A stray continuation byte without its lead byte goes alone.
    if ((static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80)
        return 1;
    return n;
}

// Which field of ControlState a target writes: the caption or the hint.
enum class Kind { Caption, Hint };
// Binds one row to one control. A row may feed several controls: row 37 feeds LabelIvert's caption
// and the four invert hints.
struct Target {
    int row;
    const char* control;
    Kind kind;
};

// The main window's controls each row feeds (rows 1, 2 and 3 are handled
// apart because they depend on the window's state).
constexpr Target Targets[] = {
    {4, "ImageLabScope", Kind::Hint},
    {5, "ImageUninterrupted", Kind::Hint},
    {6, "ImageAutomotive", Kind::Hint},
    {7, "TriggerBox", Kind::Caption},
    {8, "LabelNone", Kind::Caption},
    {9, "LabelAuto", Kind::Caption},
    {10, "LabelSingle", Kind::Caption},
    {12, "ImageUpUp", Kind::Hint},
    {13, "ImageDownUp", Kind::Hint},
    {14, "ImageUpDown", Kind::Hint},
    {15, "ImageDownDown", Kind::Hint},
    {16, "TriggerPretriggerBox", Kind::Caption},
    {17, "TriggerThresholdBox", Kind::Caption},
    {18, "ImageThresholdAuto", Kind::Hint},
    {19, "LabelAutomotive", Kind::Caption},
    {20, "ButtonSensors", Kind::Caption},
    {21, "ButtonInjectors", Kind::Caption},
    {22, "ButtonIgnition", Kind::Caption},
    {23, "ButtonDiesel", Kind::Caption},
    {24, "ButtonElectrical", Kind::Caption},
    {25, "ButtonCAN", Kind::Caption},
    {26, "LabelAutomotiveMode", Kind::Caption},
    {27, "LabelProbeChannel", Kind::Caption},
    {31, "LabelVoltage", Kind::Caption},
    {32, "LabelCurrent", Kind::Caption},
    {33, "LabelIgnition", Kind::Caption},
    {34, "LabelPressure", Kind::Caption},
    {35, "LabelUserDefined", Kind::Caption},
    {36, "LabelMode", Kind::Caption},
    {37, "LabelIvert", Kind::Caption},
    {37, "ChAInvText", Kind::Hint},
    {37, "ChBInvText", Kind::Hint},
    {37, "ChCInvText", Kind::Hint},
    {37, "ChDInvText", Kind::Hint},
    {38, "LabelBipolar", Kind::Caption},
    {38, "ChABiText", Kind::Hint},
    {38, "ChBBiText", Kind::Hint},
    {38, "ChCBiText", Kind::Hint},
    {38, "ChDBiText", Kind::Hint},
    {39, "ImageSettings", Kind::Hint},
    {40, "ImageHelp", Kind::Hint},
    {40, "ImageProbeHelp", Kind::Hint},
    {40, "ImageAutomotiveHelp", Kind::Hint},
    {41, "ImageAbout", Kind::Hint},
    {42, "ImageOpen", Kind::Hint},
    {43, "ImageSave", Kind::Hint},
    {44, "ImagePrint", Kind::Hint},
    {45, "ImageStart", Kind::Hint},
    {46, "ImageStop", Kind::Hint},
    {48, "Image720", Kind::Hint},
    {49, "Imagems", Kind::Hint},
    {50, "WaveFormBox", Kind::Caption},
    {51, "WaveFormPanel", Kind::Hint},
    {52, "TimeBox", Kind::Caption},
    {53, "ChD1Text", Kind::Hint},
    {53, "ChD2Text", Kind::Hint},
    {53, "ChD3Text", Kind::Hint},
    {53, "ChD4Text", Kind::Hint},
    {53, "ChATypeText", Kind::Hint},
    {53, "ChBTypeText", Kind::Hint},
    {53, "ChCTypeText", Kind::Hint},
    {53, "ChDTypeText", Kind::Hint},
    {54, "ImageFast", Kind::Hint},
    {55, "ImageSlow", Kind::Hint},
    {56, "Sections720", Kind::Caption},
    {57, "ImageZoomArea", Kind::Hint},
    {60, "TimeDB", Kind::Hint},
    {93, "TriggerChannelBox", Kind::Caption},
    {94, "TriggerModeBox", Kind::Caption},
    {99, "TriggerDirectionBox", Kind::Caption},
};

void setText(Controls& controls, const char* name, Kind kind, const std::string& text)
{
    // Only write when the text differs, so applying the same language twice
    // leaves the model's version (and the window) alone.
    const ControlState* s = controls.find(name);
    // find() neither creates the control nor bumps the version. A control missing from the model
    // counts as different, so the first application creates every named control, even for an empty
    // text.
    if (kind == Kind::Caption) {
        if (!s || s->caption != text)
            controls.setCaption(name, text);
    } else if (!s || s->hint != text) {
        controls.setHint(name, text);
    }
}

} // namespace

// Empty for a row outside the table; otherwise a view of a string literal, valid for the whole
// run.
std::string_view languageKey(int row, PressureUnit unit)
{
    const Row* r = rowOf(row, unit);
    return r ? r->key : "";
}

std::string_view englishText(int row, PressureUnit unit)
{
    const Row* r = rowOf(row, unit);
    return r ? r->english : "";
}

// Row 0 and any row outside the table give 0, which WWidth() turns into an empty sample.
int widthCode(int row)
{
    return row >= 1 && row < LanguageRowCount ? WW[static_cast<std::size_t>(row)] : 0;
}

// Builds the sample for a width code. Up to 100 it is that many 'W'; above 100 it is the excess in
// 'W' followed by one 'w'. Examples: 25 gives 25 'W', 101 gives "Ww", and 109 gives nine 'W' and a
// 'w'. Zero or less gives an empty text.
std::string WWidth(int volume)
{
    if (volume <= 0)
        return {};
    if (volume <= 100)
        return std::string(static_cast<std::size_t>(volume), 'W');
    return std::string(static_cast<std::size_t>(volume - 100), 'W') + "w";
}

std::string CorrectWidth(const std::string& source, int maxStringWidth, const TextMeasure& measure,
                         const FontSpec& font)
{
    std::string text = source;
    // Drops the last code point and measures the whole text again until it fits or is empty. A
    // text that already fits comes back unchanged, and no ellipsis is added. Example: if "Disconn"
    // fits the budget but "Disconne" does not, "Disconnect" is cut three times to "Disconn". The
    // empty test runs first and keeps lastCodePointBytes' precondition.
    while (!text.empty() && measure.width(text, font) > maxStringWidth)
        text.erase(text.size() - lastCodePointBytes(text));
    return text;
}

// The budget is the sample measured in the same font, so it grows and shrinks with the font
// instead of being a fixed pixel count.
int rowBudget(int row, const TextMeasure& measure, const FontSpec& font)
{
    return measure.width(WWidth(widthCode(row)), font);
}

std::string clipToRow(int row, const std::string& text, const TextMeasure& measure, const FontSpec& font)
{
    // The budget comes from the row, not from the control that will show the text.
    return CorrectWidth(text, rowBudget(row, measure, font), measure, font);
}

RowText englishRows(PressureUnit unit)
{
    // The lambda holds unit by value, so the RowText stays usable after this returns. A row
    // outside the table yields an empty string.
    return [unit](int row) { return std::string(englishText(row, unit)); };
}

// Writes, in order, the connect hint, the scope-mode caption, every binding in Targets and then
// the coupling hints. Each write goes through setText(), so applying the same texts again leaves
// the version alone.
void applyLanguageToControls(Controls& controls, const RowText& text, const TextMeasure& measure,
                             const MainWindowTextState& state)
{
    auto clipped = [&](int row) { return clipToRow(row, text(row), measure); };

    // Row 2 when connected, row 1 otherwise; in English these are "Disconnect" and "Connect".
    setText(controls, "ImageDisconnected", Kind::Hint, clipped(state.connected ? 2 : 1));

    std::string mode = clipped(3);
    // Only the row-3 text is clipped; the appended mode and channel A probe name are not, so the
    // caption may run past the row budget. Example: modeCaption "M" and probe "P" give "<row 3>:
    // M-P". An empty modeCaption leaves row 3 alone and drops the probe name.
    if (!state.modeCaption.empty())
        mode += ": " + state.modeCaption + "-" + state.channelAProbeName;
    setText(controls, "ScopeModeBox", Kind::Caption, mode);

    // Each binding is clipped to its own row, so a row shared by several controls gives all of
    // them the same text.
    for (const Target& t : Targets)
        setText(controls, t.control, t.kind, clipped(t.row));

    // The coupling hints follow what each tile shows.
    const std::string dc = clipped(58);
    const std::string zbl = clipped(59);
    // Reads each tile's caption as the model holds it; this function never sets those captions. A
    // caption of exactly "DC" takes the DC hint, while any other caption, or a missing tile, takes
    // the ZBL hint.
    for (const char* name : {"ChAACText", "ChBACText", "ChCACText", "ChDACText"}) {
        const ControlState* s = controls.find(name);
        setText(controls, name, Kind::Hint, s && s->caption == "DC" ? dc : zbl);
    }
    // The legend's DC and ZBL pictures and labels always take their own hint, whatever the tiles
    // show.
    setText(controls, "ImageDC", Kind::Hint, dc);
    setText(controls, "LabelDC", Kind::Hint, dc);
    setText(controls, "ImageZBL", Kind::Hint, zbl);
    setText(controls, "LabelZBL", Kind::Hint, zbl);
}

void applyEnglishToControls(Controls& controls, const TextMeasure& measure, const MainWindowTextState& state,
                            PressureUnit unit)
{
    // English with the unit's transducer rows, through the same path as any other language.
    applyLanguageToControls(controls, englishRows(unit), measure, state);
}

} // namespace orv
