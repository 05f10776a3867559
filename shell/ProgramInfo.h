// Names the program is known by.
#pragma once

namespace orv {

inline constexpr const char* ProgramName = "Orvento 3";
inline constexpr const char* ProgramVersion = "1.0.1.4";
// The name of the single-instance guard.
inline constexpr const char* UniqueAppStr = "Orvento already running";

// The nine windows, in the order the program creates them.
struct WindowInfo {
    const char* name;
    const char* caption;
    int width;  // client size of the dialog windows
    int height;
};
inline constexpr WindowInfo ProgramWindowList[9] = {
    {"Form1", "Orvento 3", 984, 661},
    {"UserProbeForm", "Add custom probe", 520, 520},
    {"NewAutomotiveForm", "Automotive Mode", 900, 620},
    {"AboutBox", "About", 298, 247},
    {"SettingsForm", "Settings", 283, 533},
    {"CustomizeForm", "Customize", 540, 375},
    {"FormLanguage", "Language", 794, 551},
    {"FormHelp", "Help", 894, 551},
    {"FormMeasurement", "Measurements", 557, 186},
};

} // namespace orv
