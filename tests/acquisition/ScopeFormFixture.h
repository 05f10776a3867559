// A window logic wired to the instrument simulator over loopback TCP, all on
// the virtual clock.
#pragma once

#include "acquisition/ScopeForm.h"
#include "platform/posix/PosixTcpClient.h"
#include "platform/testing/VirtualEventLoop.h"
#include "simulator/SimServer.h"
#include "tests/acquisition/Fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orv::testing {

class ScopeFormFixture : public ::testing::Test {
protected:
    VirtualEventLoop loop;
    PosixTcpClient tcp;
    ScriptedDialogs dialogs;
    MemorySettings settings;
    FixedTextMeasure text;
    std::unique_ptr<sim::SimServer> sim;
    std::unique_ptr<ScopeForm> form;

    // Starts the simulator with `options` (port chosen freely) unless `noInstrument`.
    void startSimulator(sim::SimOptions options = {})
    {
        options.listenPort = 0;
        sim = std::make_unique<sim::SimServer>(loop, std::move(options));
        std::string error;
        ASSERT_TRUE(sim->start(error)) << error;
    }

    // A port where nothing listens.
    static std::uint16_t deadPort();

    void createForm(std::uint16_t port, bool demo = false)
    {
        dialogs.clock = [this] { return loop.tickCount(); };
        FormOptions options;
        options.host = "127.0.0.1";
        options.port = port;
        options.demo = demo;
        form = std::make_unique<ScopeForm>(FormPorts{loop, tcp, dialogs, settings, text}, options);
    }

    bool connectToSimulator(sim::SimOptions options = {})
    {
        startSimulator(std::move(options));
        createForm(sim->port());
        return loop.runUntil([this] { return form->ScopeConnected; }, 20000);
    }

    void click(const char* control) { form->controlEvent(control, ControlEvent::Click); }
    void mouseDown(const char* control) { form->controlEvent(control, ControlEvent::MouseDown); }

    // Codes of the commands the simulator received, from index `from` on.
    std::vector<std::string> commandsSince(std::size_t from) const
    {
        std::vector<std::string> codes;
        const auto& all = sim->received();
        for (std::size_t i = from; i < all.size(); ++i)
            codes.push_back(all[i].code);
        return codes;
    }
};

} // namespace orv::testing
