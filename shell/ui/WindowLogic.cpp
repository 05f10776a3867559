/*
 * Builds the logic behind the main window, chosen at compile time by ORV_HAVE_SCOPE_FORM. It is
 * either ScopeFormLogic, which wraps ScopeForm with the ports and options, or StubLogic, which
 * pairs its own Controls with StubFormEvents. Callers reach the events, the controls and the
 * optional chart only through WindowLogic.
 */
#include "shell/ui/WindowLogic.h"

#include "shell/LanguageRows.h"
#include "shell/MainWindowDesign.h"

#if defined(ORV_HAVE_SCOPE_FORM)
#include "acquisition/ScopeForm.h"
#else
#include "shell/ui/StubFormEvents.h"
#endif

namespace orv::ui {
namespace {

#if defined(ORV_HAVE_SCOPE_FORM)
class ScopeFormLogic final : public WindowLogic {
public:
    ScopeFormLogic(LogicPorts p, const CommandLineOptions& o)
        : form_(FormPorts{p.loop, p.tcp, p.dialogs, p.settings, p.text}, toFormOptions(o))
    {
        // The controls the logic has not set yet start as designed, with
        // their English texts.
        completeWithDesign(form_.controls);
        // Applied after completion, so controls filled in from the design also get English texts.
        applyEnglishToControls(form_.controls, p.text);
    }
    FormEvents& events() override { return form_; }
    Controls& controls() override { return form_.controls; }
    ChartModel* chart() override { return &form_.chart; }

private:
    // Only host, port and demo are carried over to the form.
    static FormOptions toFormOptions(const CommandLineOptions& o)
    {
        FormOptions f;
        f.host = o.host;
        f.port = o.port;
        f.demo = o.demo;
        return f;
    }
    ScopeForm form_;
};
#else
class StubLogic final : public WindowLogic {
public:
    // controls_ is declared before events_, so it is constructed first; StubFormEvents writes into
    // it from its constructor, and reordering the members would break that.
    explicit StubLogic(LogicPorts p) : events_(controls_, p.text) {}
    FormEvents& events() override { return events_; }
    Controls& controls() override { return controls_; }
    // No chart model here; callers must handle null.
    ChartModel* chart() override { return nullptr; }

private:
    Controls controls_;
    StubFormEvents events_;
};
#endif

} // namespace

std::unique_ptr<WindowLogic> createWindowLogic(LogicPorts ports, [[maybe_unused]] const CommandLineOptions& options)
{
    // Both builds set the TCP client's host and port before the logic exists; in the stub build
    // these are the only uses of options.
    ports.tcp.setHost(options.host);
    ports.tcp.setPort(options.port);
#if defined(ORV_HAVE_SCOPE_FORM)
    return std::make_unique<ScopeFormLogic>(ports, options);
#else
    return std::make_unique<StubLogic>(ports);
#endif
}

} // namespace orv::ui
