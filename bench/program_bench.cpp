// Records per second that the running program draws, beside what the link
// alone delivers from the same instrument.
//
// The program: the real window logic (createWindowLogic, as Orvento3 builds
// it) on the Qt event loop with the POSIX client, its main window shown on the
// offscreen platform, acquiring with Start: every record is read in chunks,
// converted, handed to the history and drawn by the chart widget, whose
// repaints the loop's waits deliver.  The reference: orvento-cli's capture
// code (cli::Session + cli::Capture) taking the same records over the same
// link, split into channels and nothing else.  Both talk to the simulator in
// this process on its own thread, "RM" answered at once, so the figures are
// the client's own.
//
// Two record shapes: one channel of 5001 samples (1 ms, the start-up state),
// and four channels of 10 001 samples (channels B to D switched on with their
// check boxes, High Resolution chosen with its picture: 1 ms, 40 004 bytes).
//
// The program and the link take turns in windows of one second, so that both
// meet the same load on the machine; a variant asks the chart for a repaint
// after every record, and one long run shows whether the rate holds over 15 s.
// CPU time is the process's minus the simulator threads'; the program's CPU
// per record minus the link's is what conversion, history and drawing cost.
// At the end a summary sets the two side by side (target: the program reaches
// 85 % of the link's record rate).
#include "acquisition/ScopeForm.h"
#include "cli/Capture.h"
#include "cli/Session.h"
#include "display/ui/ChartWidget.h"
#include "platform/posix/PollEventLoop.h"
#include "platform/posix/PosixTcpClient.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtTextMeasure.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowLogic.h"
#include "bench/SimThread.h"
#include "simulator/SimServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <time.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Shape {
    const char* name;
    int channels;    // streamed channels
    bool fast;       // fast tables, or High Resolution
    int perChannel;  // samples per channel of each record
};
const Shape kOneChannel{"1ch_5001", 1, true, 5001};
const Shape kFourChannels{"4ch_10001", 4, false, 10001};

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A simulator that counts itself out of the client's CPU time while it runs.
class AccountedSim : public orv::bench::SimThread {
public:
    AccountedSim() { simulators().push_back(this); }
    ~AccountedSim() { std::erase(simulators(), this); }
    static std::vector<const AccountedSim*>& simulators()
    {
        static std::vector<const AccountedSim*> running;
        return running;
    }
};

// CPU time of everything in the process but the simulators.
double clientCpu()
{
    double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (const AccountedSim* sim : AccountedSim::simulators())
        cpu -= sim->cpu();
    return cpu;
}

// What one acquisition window gave, counted from the end of its first record
// to the end of its last.
struct Window {
    int records = 0;
    double seconds = 0;
    double cpuSeconds = 0; // client CPU over the same span
    int paints = 0;        // chart repaints over the same span
    int wrongSize = 0;     // records whose traces did not have the expected length

    Window& operator+=(const Window& o)
    {
        records += o.records;
        seconds += o.seconds;
        cpuSeconds += o.cpuSeconds;
        paints += o.paints;
        wrongSize += o.wrongSize;
        return *this;
    }
    double rate() const { return seconds > 0 ? records / seconds : 0; }
    double cpuMsPerRecord() const { return records > 0 ? cpuSeconds * 1000.0 / records : 0; }
};

struct Comparison {
    Window program, link;
};
std::map<std::string, Comparison> results; // by record shape and variant

// ---- the program ---------------------------------------------------------------

class NoDialogs final : public orv::Dialogs {
public:
    orv::DialogButton confirmOkCancel(const std::string&) override { return orv::DialogButton::Ok; }
    orv::DialogButton confirmYesNoCancel(const std::string&) override { return orv::DialogButton::Cancel; }
    void information(const std::string&) override {}
    std::optional<std::string> saveFile(const orv::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> openFile(const orv::FileDialogRequest&) override { return std::nullopt; }
};

// Runs the Qt event loop, as the program's message loop, until `done` holds;
// false after `ms`.  (Objects the program hands to deleteLater() are deleted
// only by a running loop, as in the program.)
bool pump(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        held = done();
        if (held || Clock::now() >= end)
            loop.quit();
    });
    poll.start(2);
    loop.exec();
    return held;
}

class Program {
public:
    Program() : settings_(dir_.filePath(QStringLiteral("Orvento.conf")))
    {
        orv::CommandLineOptions options;
        options.host = "127.0.0.1";
        options.port = sim_.port();
        logic_ = orv::ui::createWindowLogic({loop_, tcp_, dialogs_, settings_, measure_}, options);
        form_ = dynamic_cast<orv::ScopeForm*>(&logic_->events());
        window_ = std::make_unique<orv::ui::MainWindow>(logic_->controls(), logic_->events(), logic_->chart());
        window_->resize(1280, 800);
        window_->show();
        chart_ = dynamic_cast<orv::ChartWidget*>(window_->chartView());
        // The start-up stage, the first automatic attempt and the adoption.
        connected_ = form_ && chart_ && pump([this] { return settled() && form_->Timer6->enabled(); }, 20000);
    }
    bool connected() const { return connected_; }

    // Sets the record shape through the window's own handlers, as a person
    // would: the channel check boxes and the speed pictures.
    bool configure(const Shape& shape)
    {
        orv::ScopeForm& f = *form_;
        // After a run the window shows the last stored frame, and a channel
        // switched on then redraws that frame with its own record shape; a
        // click on the frame counter returns to the live configuration.
        f.controlEvent("WaveFormPanel", orv::ControlEvent::Click);
        if (!pump([this] { return settled(); }, 5000))
            return false;
        // The speed first: while stopped it only sets the flag, and the
        // channel change that follows sends the record size of its tables.
        if (f.Scope.TPS.Fast != shape.fast)
            f.controlEvent(shape.fast ? "ImageFast" : "ImageSlow", orv::ControlEvent::Click);
        const bool fourOn = shape.channels == 4;
        for (int k = 2; k <= 4; ++k) {
            if (f.chChecked(k) != fourOn) {
                f.controlEvent(std::string("Image") + static_cast<char>('A' + k - 1) + "Check", orv::ControlEvent::Click);
                if (!pump([this] { return settled(); }, 5000))
                    return false;
            }
        }
        const int bytes = shape.channels * shape.perChannel;
        if (f.Scope.BufferSize != bytes) {
            // The channels were already right: a timebase step there and back
            // takes the tables of the chosen speed.
            for (const char* picture : {"ImageTimePlus", "ImageTimeMinus"}) {
                f.controlEvent(picture, orv::ControlEvent::MouseDown);
                f.controlEvent(picture, orv::ControlEvent::MouseUp);
                if (!pump([this] { return settled(); }, 5000))
                    return false;
            }
        }
        const int code = shape.channels == 4 ? 2 : 0;
        if (f.Scope.ActiveChannels != code || f.Scope.BufferSize != bytes || f.Scope.TPS.TPSIndex != 7) {
            std::fprintf(stderr, "bench_program: channels code %d, record %d bytes, step %d\n", f.Scope.ActiveChannels,
                         f.Scope.BufferSize, f.Scope.TPS.TPSIndex);
            return false;
        }
        return true;
    }

    using Part = Window;

    // Acquires for `ms` milliseconds with Start and Stop.  With
    // `requestRepaint` every record also asks the chart view for a repaint
    // (ChartModel::changed(), coalesced to one per display frame), for the
    // case that the window logic itself does not.
    Window run(const Shape& shape, int ms, bool requestRepaint)
    {
        return runInParts(shape, ms, ms, requestRepaint).front();
    }

    // One acquisition run of `ms` milliseconds, its figures in consecutive
    // parts of `partMs` each.
    std::vector<Part> runInParts(const Shape& shape, int ms, int partMs, bool requestRepaint = false)
    {
        orv::ScopeForm& f = *form_;
        struct Mark {
            Clock::time_point at;
            double cpu = 0;
            int paints = 0;
        };
        std::vector<Part> parts(1);
        Mark first, last;
        int seen = 0;
        auto previous = f.buffers.measureRecordEnd;
        f.buffers.measureRecordEnd = [&] {
            if (previous)
                previous();
            if (requestRepaint)
                f.chart.changed();
            const Mark now{Clock::now(), clientCpu(), chart_->paintCount()};
            Part& part = parts.back();
            for (int c = 0; c < shape.channels; ++c)
                if (f.chart.series[static_cast<std::size_t>(c)].count() != static_cast<std::size_t>(shape.perChannel))
                    ++part.wrongSize;
            if (seen++ == 0) {
                first = last = now;
                return;
            }
            ++part.records;
            part.seconds = std::chrono::duration<double>(now.at - first.at).count();
            part.cpuSeconds = now.cpu - first.cpu;
            part.paints = now.paints - first.paints;
            last = now;
            if (part.seconds * 1000.0 >= partMs) {
                // The next part starts at this record.
                parts.emplace_back();
                first = now;
            }
        };
        // Start is clicked from the message loop, as in the program, and its
        // handler returns when acquisition has ended.
        QEventLoop messages;
        QTimer::singleShot(0, [&] {
            f.acquisition.ButtonStartClick();
            messages.quit();
        });
        QTimer::singleShot(ms, [&f] { f.acquisition.ButtonStopClick(); });
        messages.exec();
        f.buffers.measureRecordEnd = previous;
        pump([this] { return settled(); }, 5000);
        if (parts.size() > 1 && parts.back().records == 0)
            parts.pop_back();
        return parts;
    }

private:
    // Connected, idle, the channel column no longer resting.
    bool settled() const
    {
        const orv::ScopeForm& f = *form_;
        return f.ScopeConnected && !f.Starting && !f.Stopping && !f.Timer9->enabled() && !f.TPSChangeGo &&
               !f.SetChDCritical && f.controls.enabled("ChannelBox");
    }

    AccountedSim sim_;
    QTemporaryDir dir_;
    orv::QtEventLoop loop_;
    orv::PosixTcpClient tcp_;
    NoDialogs dialogs_;
    orv::QtSettingsStore settings_;
    orv::QtTextMeasure measure_;
    std::unique_ptr<orv::ui::WindowLogic> logic_;
    orv::ScopeForm* form_ = nullptr;
    std::unique_ptr<orv::ui::MainWindow> window_;
    orv::ChartWidget* chart_ = nullptr;
    bool connected_ = false;
};

std::unique_ptr<Program> theProgram;

// ---- the link alone: orvento-cli's capture code ------------------------------------

class LinkCapture {
public:
    explicit LinkCapture(const Shape& shape) : session_(options(sim_.port()))
    {
        orv::cli::CaptureSettings settings;
        settings.channels = shape.channels;
        settings.step = 7;
        settings.fast = shape.fast;
        session_.connect();
        session_.identify();
        capture_ = std::make_unique<orv::cli::Capture>(session_, settings);
        capture_->configure();
        ok_ = capture_->applied().samplesPerChannel == shape.perChannel;
    }
    ~LinkCapture()
    {
        try {
            session_.close();
        } catch (const std::exception&) {
        }
    }
    bool ok() const { return ok_; }

    // Takes records for `ms` milliseconds.
    Window run(int ms)
    {
        capture_->takeRecord();
        const auto first = Clock::now();
        const double cpuFirst = clientCpu();
        const auto end = first + std::chrono::milliseconds(ms);
        Window w;
        for (auto now = first; now < end; now = Clock::now()) {
            orv::cli::CapturedRecord r = capture_->takeRecord();
            benchmark::DoNotOptimize(r.channels[0].Data.data());
            ++w.records;
        }
        w.seconds = std::chrono::duration<double>(Clock::now() - first).count();
        w.cpuSeconds = clientCpu() - cpuFirst;
        return w;
    }

private:
    static orv::cli::GlobalOptions options(std::uint16_t port)
    {
        orv::cli::GlobalOptions o;
        o.host = "127.0.0.1";
        o.port = port;
        return o;
    }
    AccountedSim sim_;
    orv::cli::Session session_;
    std::unique_ptr<orv::cli::Capture> capture_;
    bool ok_ = false;
};

// ---- side by side -------------------------------------------------------------------

// The two alternate in windows of one second, so that both meet the same load
// on the machine.
constexpr int kRounds = 4;
constexpr int kRoundMs = 1000;

void sideBySide(benchmark::State& state, const Shape& shape, bool requestRepaint)
{
    if (!theProgram)
        theProgram = std::make_unique<Program>();
    Program& p = *theProgram;
    if (!p.connected() || !p.configure(shape)) {
        state.SkipWithError("the program could not connect or take the record shape");
        return;
    }
    try {
        LinkCapture link(shape);
        if (!link.ok()) {
            state.SkipWithError("the capture did not take the record shape");
            return;
        }
        Comparison c;
        for (auto _ : state) {
            for (int round = 0; round < kRounds; ++round) {
                c.program += p.run(shape, kRoundMs, requestRepaint);
                c.link += link.run(kRoundMs);
            }
            state.SetIterationTime(c.program.seconds);
        }
        if (c.program.records <= 0 || c.link.records <= 0) {
            state.SkipWithError("no records");
            return;
        }
        results[std::string(shape.name) + (requestRepaint ? "  repaint requested" : "  as it runs")] = c;
        state.SetItemsProcessed(c.program.records);
        state.counters["prog_rec/s"] = c.program.rate();
        state.counters["link_rec/s"] = c.link.rate();
        state.counters["ratio_%"] = 100.0 * c.program.rate() / c.link.rate();
        state.counters["prog_cpu_ms/rec"] = c.program.cpuMsPerRecord();
        state.counters["link_cpu_ms/rec"] = c.link.cpuMsPerRecord();
        state.counters["repaints/s"] = c.program.paints / c.program.seconds;
        state.counters["wrong_size"] = c.program.wrongSize;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// The program as it runs.
void BM_ProgramBesideLink(benchmark::State& state, const Shape& shape)
{
    sideBySide(state, shape, false);
}
BENCHMARK_CAPTURE(BM_ProgramBesideLink, 1ch_5001, kOneChannel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramBesideLink, 4ch_10001, kFourChannels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with a chart repaint requested after every record.
void BM_ProgramRepaintingBesideLink(benchmark::State& state, const Shape& shape)
{
    sideBySide(state, shape, true);
}
BENCHMARK_CAPTURE(BM_ProgramRepaintingBesideLink, 1ch_5001, kOneChannel)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramRepaintingBesideLink, 4ch_10001, kFourChannels)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One long run: the record rate in its first and in its last seconds.  A
// program whose cost per record grows while acquisition runs shows it here.
void BM_ProgramLongRun(benchmark::State& state, const Shape& shape)
{
    if (!theProgram)
        theProgram = std::make_unique<Program>();
    Program& p = *theProgram;
    if (!p.connected() || !p.configure(shape)) {
        state.SkipWithError("the program could not connect or take the record shape");
        return;
    }
    constexpr int kLongMs = 15000, kPartMs = 3000;
    for (auto _ : state) {
        const std::vector<Program::Part> parts = p.runInParts(shape, kLongMs, kPartMs);
        if (parts.size() < 2 || parts.front().rate() <= 0) {
            state.SkipWithError("no records");
            return;
        }
        double seconds = 0;
        int records = 0;
        for (const auto& w : parts) {
            seconds += w.seconds;
            records += w.records;
        }
        state.SetIterationTime(seconds);
        state.SetItemsProcessed(records);
        state.counters["first_3s_rec/s"] = parts.front().rate();
        state.counters["last_3s_rec/s"] = parts.back().rate();
        state.counters["first_cpu_ms/rec"] = parts.front().cpuMsPerRecord();
        state.counters["last_cpu_ms/rec"] = parts.back().cpuMsPerRecord();
    }
}
BENCHMARK_CAPTURE(BM_ProgramLongRun, 1ch_5001, kOneChannel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void printSummary()
{
    if (results.empty())
        return;
    std::printf("\nProgram beside the link alone (target: at least 85 %% of the link's record rate)\n");
    std::printf("%-30s %10s %10s %7s %7s %11s %11s %12s\n", "record, program", "link r/s", "prog r/s", "ratio", "target",
                "link ms cpu", "prog ms cpu", "outside link");
    for (const auto& [name, c] : results) {
        const double ratio = c.program.rate() / c.link.rate();
        std::printf("%-30s %10.1f %10.1f %6.1f%% %7s %11.3f %11.3f %12.3f\n", name.c_str(), c.link.rate(),
                    c.program.rate(), ratio * 100.0, ratio >= 0.85 ? "met" : "MISSED", c.link.cpuMsPerRecord(),
                    c.program.cpuMsPerRecord(), c.program.cpuMsPerRecord() - c.link.cpuMsPerRecord());
    }
    std::printf("(ms cpu: process CPU time per record without the simulator threads; outside link: program minus link)\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theProgram.reset();
    printSummary();
    return 0;
}
