// The language variables the window logic builds texts from at run time.  They
// start with the English texts; applying a language replaces them.
#pragma once

#include <string>

namespace orv {

struct FormTexts {
    std::string lblConnect = "Connect";
    std::string lblDisconnect = "Disconnect";
    std::string msgResetPower = "Click OK to retry the connection.\r\nOr reset the Orvento power supply and press OK.\r\n"
                                "Or press Cancel for DEMO";
    std::string msgFileExists = "File exists! Overwrite?";
    std::string hntDC = "DC coupling shows all of an input signal";
    std::string hntZBL = "ZBL - Offset above the Zero";
    std::string lblLabScope = "Lab Scope";         // hint of ImageLabScope
    std::string lblUninterrupted = "Uninterrupted"; // hint of ImageUninterrupted
    std::string lblIgnition = "Ignition";           // caption of the Ignition button
    std::string lblScopeMode = "Scope Mode";        // row 3
    std::string lblFraquency = "Fraquency";
};

} // namespace orv
