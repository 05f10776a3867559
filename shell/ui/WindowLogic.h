// Which window logic drives the main window.  This is the one place that
// chooses it: the real logic (acquisition/ScopeForm.h) when it is built, a
// stand-in otherwise.
#pragma once

#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/SettingsStore.h"
#include "platform/TcpClient.h"
#include "platform/TextMeasure.h"
#include "shell/CommandLine.h"
#include "shell/Controls.h"
#include "shell/FormEvents.h"

#include <memory>

namespace orv {
class ChartModel;
}

namespace orv::ui {

struct LogicPorts {
    EventLoop& loop;
    TcpClient& tcp;
    Dialogs& dialogs;
    SettingsStore& settings;
    TextMeasure& text;
};

class WindowLogic {
public:
    virtual ~WindowLogic() = default;
    virtual FormEvents& events() = 0;
    virtual Controls& controls() = 0;
    virtual ChartModel* chart() = 0; // null when there is no chart model
};

std::unique_ptr<WindowLogic> createWindowLogic(LogicPorts ports, const CommandLineOptions& options);

} // namespace orv::ui
