/*
 * Builds the main window's logic object and provides the helpers its parts share. The constructor
 * points the TCP client at the configured host and port and creates six timers whose ticks go to
 * the form or its parts. It routes the buffer part's demo source through the demo generator,
 * registers the deferred-request actions and runs FormCreate last. modalGuard and
 * restartAfterModal bracket a modal action around a running acquisition.
 */
#include "acquisition/ScopeForm.h"

#include "link/ScopeTables.h"

#include <random>
#include <unistd.h>

namespace orv {

ScopeForm::ScopeForm(FormPorts ports, FormOptions opts)
    : loop(ports.loop), tcp(ports.tcp), dialogs(ports.dialogs), settings(ports.settings), textMeasure(ports.text),
      options(std::move(opts)), link(loop, tcp),
      axes(AxisInputs{&chart, &Scope, &disp, &link.AChannelDividersAll, {}, {}}),
      demoRandom(std::random_device{}()), connection(*this), acquisition(*this), buffers(*this),
      timebase(*this), trigger(*this), channelOptions(*this), defaults(*this), history(*this)
{
    tcp.setHost(options.host);
    tcp.setPort(static_cast<std::uint16_t>(options.port));

    Timer1 = loop.createTimer(100);
    Timer2 = loop.createTimer(1000);
    Timer5 = loop.createTimer(600);
    Timer6 = loop.createTimer(1000);
    Timer7 = loop.createTimer(10);
    Timer9 = loop.createTimer(200);
    Timer1->setOnTick([this] { Timer1Timer(); });
    Timer2->setOnTick([this] { Timer2Timer(); });
    Timer5->setOnTick([this] { connection.Timer5Timer(); });
    Timer6->setOnTick([this] { connection.Timer6Timer(); });
    Timer7->setOnTick([this] { acquisition.Timer7Timer(); });
    Timer9->setOnTick([this] { timebase.Timer9Timer(); });

    axes.installAxisTitles();
    // Each fill rebuilds the DemoContext, so the generator sees the window's current trigger,
    // offset and divider values at that moment.
    buffers.demoSource = [this](int size, std::vector<std::uint8_t>& data) {
        DemoContext ctx = demoContext();
        return demo.FillDemoData(ctx, size, data);
    };
    registerRequestActions();
    FormCreate();
}

ScopeForm::~ScopeForm() = default;

std::string ScopeForm::workingDirectory() const
{
    if (!options.workingDirectory.empty())
        return options.workingDirectory;
    char buf[4096];
    // If getcwd fails, for example on a path longer than the 4096-byte buffer, "." is used.
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

DemoContext ScopeForm::demoContext()
{
    DemoContext ctx;
    ctx.Scope = &Scope;
    ctx.TrigRFPM = TrigRFPM;
    ctx.MidleLine = MidleLine;
    ctx.AutomotiveButtonDown = AutomotiveButtonDown;
    ctx.ButtonSensorsDown = AutoButtonDown == 1;
    ctx.ScopeADCOffset = disp.ch[0].DCOffset;
    ctx.ScopeABi = disp.ch[0].Bi;
    ctx.AChannelDividersAll = link.AChannelDividersAll;
    ctx.WorkDir = workingDirectory();
    return ctx;
}

double ScopeForm::rangeOf(int k) const
{
    const int index = Scope.channel(k).Index;
    // A range index outside 0..6 falls back to entry 6 of the divider table.
    if (index < 0 || index > 6)
        return link.AChannelDividersAll[6];
    return link.AChannelDividersAll[static_cast<std::size_t>(index)];
}

void ScopeForm::clearTraces()
{
    for (int s = SeriesA; s <= SeriesD; ++s)
        chart.series[static_cast<std::size_t>(s)].clear();
    chart.changed();
}

void ScopeForm::showWaitAnimation()
{
    controls.setVisible("ImageStart", false);
    controls.setVisible("ImageStop", false);
    controls.setVisible("WaitGif", true);
}

void ScopeForm::hideWaitAnimation() { controls.setVisible("WaitGif", false); }

bool ScopeForm::waitAnimationShown() const
{
    const ControlState* s = controls.find("WaitGif");
    return s && s->visible;
}

bool ScopeForm::stopShown() const { return controls.visible("ImageStop"); }

// Returns false and re-raises the flag while link.Critical holds, so the action is tried again on
// a later service pass. On true, wasRunning tells whether the Stop picture was showing, in which
// case acquisition has been stopped.
bool ScopeForm::modalGuard(Request flag, bool& wasRunning)
{
    requests.clear(flag);
    if (link.Critical) {
        showWaitAnimation();
        requests.raise(flag);
        return false;
    }
    wasRunning = stopShown();
    TemporaryStop = wasRunning;
    if (wasRunning)
        acquisition.ButtonStopClick();
    return true;
}

void ScopeForm::restartAfterModal(bool wasRunning)
{
    // Only a modal action that stopped a running acquisition restarts it, through the 10 ms Timer7
    // with StartingTimer reset to 0.
    if (!wasRunning)
        return;
    StartingTimer = 0;
    Timer7->setEnabled(true);
}

} // namespace orv
