// The window logic with a working directory of its own, on the demo source or
// the simulator, for the frame history and waveform file tests.  Every record
// can be tagged: sample 0 of channel A is overwritten with a value that names
// the record, so the order of stored frames can be read back.
#pragma once

#include "history/FrameHistory.h"
#include "history/WaveNavigator.h"
#include "tests/acquisition/ScopeFormFixture.h"
#include "tests/support/LoopbackPort.h"


#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace orv::testing {

// File dialogs that also keep what they were asked.
class RecordingDialogs : public ScriptedDialogs {
public:
    std::vector<FileDialogRequest> saveRequests, openRequests;
    std::optional<std::string> saveFile(const FileDialogRequest& r) override
    {
        saveRequests.push_back(r);
        return ScriptedDialogs::saveFile(r);
    }
    std::optional<std::string> openFile(const FileDialogRequest& r) override
    {
        openRequests.push_back(r);
        return ScriptedDialogs::openFile(r);
    }
};

class HistoryFixture : public ScopeFormFixture {
protected:
    RecordingDialogs files;
    std::filesystem::path work;

    void SetUp() override
    {
        char templ[] = "/tmp/orv-history-XXXXXX";
        work = ::mkdtemp(templ);
    }
    void TearDown() override
    {
        form.reset();
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }

    std::filesystem::path waveFolder() const { return work / "WaveForm"; }
    std::string wfd(const char* name) const { return (waveFolder() / name).string(); }

    void createHistoryForm(std::uint16_t port, bool demo)
    {
        FormOptions options;
        options.host = "127.0.0.1";
        options.port = port;
        options.demo = demo;
        options.workingDirectory = work.string();
        form = std::make_unique<ScopeForm>(FormPorts{loop, tcp, files, settings, text}, options);
    }

    void connectDemo()
    {
        createHistoryForm(freePort(), /*demo=*/true);
        ASSERT_TRUE(loop.runUntil([this] { return form->ScopeConnected; }, 3000));
    }

    void connectSimulator()
    {
        startSimulator();
        createHistoryForm(sim->port(), /*demo=*/false);
        ASSERT_TRUE(loop.runUntil([this] { return form->ScopeConnected; }, 20000));
    }

    // The value sample 0 of channel A carries in record n (volts).
    static double tag(int n) { return 0.001 * n; }
    static int tagOf(const T_WaveForm& frame) { return static_cast<int>(std::lround(frame.ChAData.sample(0) * 1000)); }

    // Runs acquisition until `records` records were processed, tagging each;
    // `during(n)` runs after record n was processed.  Returns when the Start
    // handler has returned.
    void record(int records, std::function<void(int)> during = {})
    {
        recorded = 0;
        form->buffers.measureRecordEnd = [this, records, during] {
            ++recorded;
            auto& a = form->history.stagingSamples(1);
            if (!a.empty())
                a[0] = tag(recorded);
            if (during)
                during(recorded);
            if (recorded == records)
                click("ImageStop");
        };
        click("ImageStart");
        form->buffers.measureRecordEnd = nullptr;
    }
    int recorded = 0;

    void event(const char* control, ControlEvent e) { form->controlEvent(control, e); }

    std::array<int, 4> navPictures() const
    {
        return {form->controls.picture("ImageFirst"), form->controls.picture("ImagePrev"),
                form->controls.picture("ImageNext"), form->controls.picture("ImageLast")};
    }

    // Chart position of the tag of record n on channel A as the stored frame
    // is drawn (bipolar, not inverted, unshifted, DC offset 0).
    double taggedY(int n) const { return tag(n) / form->rangeOf(1) * 1280.0 + 1280.0; }

    const FrameHistory& ring() const { return form->history.ring(); }
    std::vector<T_WaveForm> storedFrames() const
    {
        const auto s = ring().frames();
        return {s.begin(), s.end()};
    }

    static std::uint16_t freePort() { return unusedLoopbackPort(); }
};

} // namespace orv::testing
