/*
 * Builds the main window's designed control state in a Controls model and merges it into a model
 * the window logic may already have filled. loadMainWindowDesign writes pictures, fixed captions,
 * colours, cursors and initial visibility through the picture and text helpers, then disables
 * every name in NotYetBuilt. completeWithDesign loads that design into a fresh Controls and walks
 * it. A control the target model lacks is copied whole; an existing one only gets the fields still
 * at their default-constructed values, so its visibility and enabled state stay as the logic left
 * them.
 */
#include "shell/MainWindowDesign.h"

#include "shell/Controls.h"

#include <string>

namespace orv {
namespace {

// Controls whose actions do not exist yet stay disabled until the feature
// behind them arrives (each feature removes its names from here).
constexpr const char* NotYetBuilt[] = {
    "ImageSettings", // settings dialog
    "ImageHelp",     // help window
    "ImageAbout",    // About box
    "Image720",      // phase ruler
    "Imagems",       // time ruler
    "ImageAutomotive",
};

// A false hand argument leaves the cursor as it already was rather than resetting it to Default.
void picture(Controls& c, const char* name, int p, bool hand = true)
{
    ControlState& s = c[name];
    s.picture = p;
    if (hand)
        s.cursor = Cursor::Hand;
}

// Bold is always written, so a later call on the same name clears a bold set by an earlier one;
// hasFontColor is set so completeWithDesign treats the colour as deliberately chosen.
void text(Controls& c, const char* name, const char* caption, std::uint32_t fontColor = ColorBlack, bool bold = false)
{
    ControlState& s = c[name];
    s.caption = caption;
    s.hasFontColor = true;
    s.fontColor = fontColor;
    s.bold = bold;
}

} // namespace

void loadMainWindowDesign(Controls& c)
{
    c.windowCaption = "Orvento 3";

    // Connection.
    picture(c, "ImageDisconnected", 0);
    c.setVisible("ConnectAnimate", false);
    // With red in the low byte, 0x0000FF is pure red; the label is styled here but starts hidden.
    text(c, "LabelDemo", "DEMO", 0x0000FF, true);
    c.setVisible("LabelDemo", false);

    // Scope mode.
    picture(c, "ImageLabScope", 1);
    picture(c, "ImageUninterrupted", 5);
    picture(c, "ImageAutomotive", 10);

    // Trigger: mode, slope, source, threshold, pre-trigger.
    picture(c, "ImageNone", 0);
    picture(c, "ImageAuto", 1);
    picture(c, "ImageSingle", 0);
    picture(c, "ImageUpUp", 16);
    picture(c, "ImageUpDown", 19);
    picture(c, "ImageDownUp", 22);
    picture(c, "ImageDownDown", 25);
    picture(c, "ImageA", 2);
    picture(c, "ImageB", 7, false);
    picture(c, "ImageC", 11, false);
    picture(c, "ImageD", 15, false);
    picture(c, "ImageThresholdMinus", 28);
    picture(c, "ImageThresholdPlus", 30);
    picture(c, "ImageThresholdAuto", 34);
    text(c, "ThresholdText", "");
    picture(c, "ImagePreTriggerMinus", 28);
    picture(c, "ImagePreTriggerPlus", 30);
    text(c, "PreTriggerText", "");

    // Timebase.
    picture(c, "ImageTimeMinus", 0);
    picture(c, "ImageTimePlus", 2);
    text(c, "TPSText", "1ms");
    text(c, "TimeTypeText", "");
    picture(c, "ImageFast", 1);
    picture(c, "ImageSlow", 3);
    text(c, "TimeDB", "DB", ColorGray);
    c["TimeDB"].cursor = Cursor::Hand;

    // Start and stop.
    picture(c, "ImageStart", 0);
    picture(c, "ImageStop", 3);
    c.setVisible("ImageStop", false);
    c.setVisible("WaitGif", false);

    // Channel tiles.
    const char* letters[] = {"A", "B", "C", "D"};
    // Index 0 is channel A, the only channel that starts with picture 1 in its check and key
    // images and a coloured panel; B to D get picture 0 and the button face.
    for (int i = 0; i < 4; ++i) {
        const std::string L = letters[i];
        const std::string n = std::to_string(i + 1);
        c.setCaption("Ch" + L + "Box", L);
        picture(c, ("Image" + L + "Check").c_str(), i == 0 ? 1 : 0);
        c.setColor("Panel" + L + "Color", i == 0 ? 0xFEF154 : ColorBtnFace);
        picture(c, ("Image" + L + "Key").c_str(), i == 0 ? 1 : 0);
        picture(c, ("Image" + L + "Minus").c_str(), 0);
        picture(c, ("Image" + L + "Plus").c_str(), 2);
        // The literal is split because a hex escape consumes every hex digit after it, so the "20"
        // would otherwise be read as part of the escape.
        text(c, ("ChD" + n + "Text").c_str(), "\xC2\xB1" "20.0V");
        c["ChD" + n + "Text"].cursor = Cursor::Hand;
        text(c, ("Ch" + L + "TypeText").c_str(), "1:1");
        c["Ch" + L + "TypeText"].cursor = Cursor::Hand;
        text(c, ("Ch" + L + "ACText").c_str(), "DC");
        text(c, ("Ch" + L + "InvText").c_str(), "Inv", ColorGray);
        text(c, ("Ch" + L + "BiText").c_str(), "Bi");
        for (const char* part : {"ACText", "InvText", "BiText"})
            c["Ch" + L + part].cursor = Cursor::Hand;
    }
    picture(c, "ImageSettings", 0);
    picture(c, "ImageHelp", 2);
    picture(c, "ImageAbout", 4);

    // Bottom strip: zoom, rulers, history, measurement, files.
    c.setVisible("PanelZoomMove", false);
    picture(c, "ImageZoomArea", 12);
    picture(c, "ImageZoomPlus", 15);
    picture(c, "ImageZoomMinus", 20, false);
    picture(c, "ImageZoomExit", 23, false);
    text(c, "PanelZoomCount", "x1");
    {
        // Set field by field because neither helper sets a background colour; hasColor must go
        // with color, or completeWithDesign treats the colour as unset.
        ControlState& bar = c["PanelChart"];
        bar.hasColor = true;
        bar.color = 0x404040;
        bar.bevel = Bevel::Lowered;
        ControlState& marker = c["PanelChartZoom"];
        marker.hasColor = true;
        marker.color = 0xF0CAA6; // light blue
        marker.visible = false;
    }
    picture(c, "Image720", 30);
    picture(c, "Imagems", 34);
    picture(c, "ImageFirst", 2, false);
    picture(c, "ImagePrev", 5, false);
    picture(c, "ImageNext", 8, false);
    picture(c, "ImageLast", 11, false);
    text(c, "WaveFormPanel", "0");
    c.setEnabled("WaveFormPanel", false);
    text(c, "LabelCh", "A", ColorBlack, true);
    picture(c, "ImageRealMeasurement", 3, false);
    text(c, "LabelMeasur", "Frequency");
    text(c, "MeasurementReal", "0.000", ColorBlack, true);
    text(c, "LabelMin", "Min", ColorGray);
    text(c, "MeasurementMin", "0.00");
    text(c, "LabelMax", "Max", ColorGray);
    text(c, "MeasurementMax", "0.00");
    c["PanelMeasurement"].cursor = Cursor::Hand;
    picture(c, "ImagePrint", 10);
    picture(c, "ImageOpen", 6);
    picture(c, "ImageSave", 8);

    // The probe panel's selectors and the automotive panel.
    text(c, "LabelDC", "DC");
    text(c, "LabelZBL", "ZBL");
    text(c, "LabelInvertOn", "On");
    text(c, "LabelInvertOff", "Off");
    text(c, "LabelBipolarOn", "On");
    text(c, "LabelBipolarOff", "Off");
    picture(c, "ImageDC", 44);
    picture(c, "ImageZBL", 42);
    picture(c, "ImageInvertOn", 42);
    picture(c, "ImageInvertOff", 44);
    picture(c, "ImageBipolarOn", 44);
    picture(c, "ImageBipolarOff", 42);
    text(c, "LabelCloseChannelMode", "<", ColorGray);
    text(c, "LabelCloseChannelMode1", "<", ColorGray);
    picture(c, "ImageProbeHelp", 2);
    picture(c, "ImageAutomotiveHelp", 2);
    c["ButtonSensors"].down = true;

    // Panels and chart overlays that are hidden at first.
    c.setVisible("PanelChanelMode", false);
    c.setVisible("PanelScopeMode", false);
    c.setVisible("ImageUpArrow", false);
    c.setVisible("Label2", false);
    c.setVisible("Sections720", false);
    // The selection is set while the control is hidden, so it is already in place when the control
    // is shown.
    c["Sections720"].itemIndex = 1;

    // Runs last so it overrides the Hand cursor that picture() gave these names above;
    // ImageSettings, for example, gets Hand and then Default here.
    for (const char* name : NotYetBuilt) {
        c.setEnabled(name, false);
        c.setCursor(name, Cursor::Default);
    }
}

void completeWithDesign(Controls& controls)
{
    // The design is rebuilt on every call, so it reflects loadMainWindowDesign alone and nothing
    // the logic has done.
    Controls design;
    loadMainWindowDesign(design);
    // A field counts as untouched when it equals the default-constructed value. A field the logic
    // set on purpose to that same value, such as picture 0 or an empty caption, is therefore
    // overwritten by the design.
    const ControlState blank;
    for (const auto& [name, d] : design.all()) {
        if (!controls.find(name)) {
            controls[name] = d;
            continue;
        }
        // A control the logic has touched keeps what it set and whether it is
        // shown and enabled; the other fields it left alone take their
        // designed values.
        ControlState s = *controls.find(name);
        auto fill = [](auto& field, const auto& designed, const auto& untouched) {
            if (field == untouched)
                field = designed;
        };
        fill(s.picture, d.picture, blank.picture);
        fill(s.caption, d.caption, blank.caption);
        fill(s.hint, d.hint, blank.hint);
        // Colours are judged by their has-flag rather than by value, so a colour the logic set is
        // kept even if it equals the default.
        if (!s.hasColor && d.hasColor) {
            s.hasColor = true;
            s.color = d.color;
        }
        if (!s.hasFontColor && d.hasFontColor) {
            s.hasFontColor = true;
            s.fontColor = d.fontColor;
            // Bold is merged only when the designed font colour is adopted; the OR keeps a bold
            // the logic already set.
            s.bold = s.bold || d.bold;
        }
        fill(s.cursor, d.cursor, blank.cursor);
        fill(s.bevel, d.bevel, blank.bevel);
        fill(s.down, d.down, blank.down);
        fill(s.itemIndex, d.itemIndex, blank.itemIndex);
        // The model is written back only when at least one field actually changed.
        if (!(s == *controls.find(name)))
            controls[name] = s;
    }
    // An empty caption counts as unset, so the logic cannot keep the window caption blank.
    if (controls.windowCaption.empty())
        controls.windowCaption = design.windowCaption;
}

} // namespace orv
