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
// CPU time is the process's minus the simulator thread's; the program's CPU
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
#include "simulator/SimServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <pthread.h>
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

constexpr int kWindowMs = 3000; // acquisition time per measurement of the program

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The simulated instrument on its own thread, as a separate device would be.
class SimThread {
public:
    SimThread()
    {
        orv::sim::SimOptions o;
        o.listenHost = "127.0.0.1";
        o.listenPort = 0;
        o.instrument.device = 132;
        o.instrument.realtime = false;
        server_ = std::make_unique<orv::sim::SimServer>(loop_, o);
        std::string error;
        if (!server_->start(error))
            throw std::runtime_error(error);
        port_ = server_->port();
        thread_ = std::thread([this] {
            while (!stop_) {
                loop_.waitForActivity(-1, 20);
                loop_.processMessages();
            }
        });
        pthread_getcpuclockid(thread_.native_handle(), &cpuClock_);
    }
    ~SimThread()
    {
        stop_ = true;
        thread_.join();
        server_.reset();
    }
    std::uint16_t port() const { return port_; }
    double cpu() const { return cpuSeconds(cpuClock_); }

private:
    orv::PollEventLoop loop_;
    std::unique_ptr<orv::sim::SimServer> server_;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    clockid_t cpuClock_{};
};

// CPU time of everything in the process but the simulator.
double clientCpu(const SimThread& sim)
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - sim.cpu();
}

struct Figures {
    double recordsPerSecond = 0;
    double cpuMsPerRecord = 0;
};
std::map<std::string, Figures> linkFigures, programFigures, repaintFigures;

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

    struct Window {
        int records = 0;        // drawn records between the first and the last of the window
        double seconds = 0;     // from the end of the first record to the end of the last
        double cpuSeconds = 0;  // client CPU over the same span
        int paints = 0;         // chart repaints over the same span
        int wrongSize = 0;      // records whose traces did not have the expected length
    };

    // Acquires for `ms` milliseconds with Start and Stop.  With
    // `requestRepaint` every record also asks the chart view for a repaint
    // (ChartModel::changed(), coalesced to one per display frame), for the
    // case that the window logic itself does not.
    Window run(const Shape& shape, int ms, bool requestRepaint)
    {
        orv::ScopeForm& f = *form_;
        Window w;
        int seen = 0;
        Clock::time_point first{}, last{};
        double cpuFirst = 0, cpuLast = 0;
        int paintsFirst = 0, paintsLast = 0;
        auto previous = f.buffers.measureRecordEnd;
        f.buffers.measureRecordEnd = [&] {
            if (previous)
                previous();
            if (requestRepaint)
                f.chart.changed();
            const auto now = Clock::now();
            const double cpu = clientCpu(sim_);
            for (int c = 0; c < shape.channels; ++c)
                if (f.chart.series[static_cast<std::size_t>(c)].count() != static_cast<std::size_t>(shape.perChannel))
                    ++w.wrongSize;
            if (seen++ == 0) {
                first = now;
                cpuFirst = cpu;
                paintsFirst = chart_->paintCount();
            }
            last = now;
            cpuLast = cpu;
            paintsLast = chart_->paintCount();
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

        w.records = seen - 1;
        w.seconds = std::chrono::duration<double>(last - first).count();
        w.cpuSeconds = cpuLast - cpuFirst;
        w.paints = paintsLast - paintsFirst;
        return w;
    }

private:
    // Connected, idle, the channel column no longer resting.
    bool settled() const
    {
        const orv::ScopeForm& f = *form_;
        return f.ScopeConnected && !f.Starting && !f.Stopping && !f.Timer9->enabled() && !f.TPSChangeGo &&
               !f.SetChDCritical && f.controls.enabled("ChannelBox");
    }

    SimThread sim_;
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

void programRecords(benchmark::State& state, const Shape& shape, bool requestRepaint)
{
    if (!theProgram)
        theProgram = std::make_unique<Program>();
    Program& p = *theProgram;
    if (!p.connected() || !p.configure(shape)) {
        state.SkipWithError("the program could not connect or take the record shape");
        return;
    }
    Program::Window total;
    for (auto _ : state) {
        const Program::Window w = p.run(shape, kWindowMs, requestRepaint);
        state.SetIterationTime(w.seconds);
        total.records += w.records;
        total.seconds += w.seconds;
        total.cpuSeconds += w.cpuSeconds;
        total.paints += w.paints;
        total.wrongSize += w.wrongSize;
    }
    if (total.records <= 0 || total.seconds <= 0) {
        state.SkipWithError("no records");
        return;
    }
    Figures f;
    f.recordsPerSecond = total.records / total.seconds;
    f.cpuMsPerRecord = total.cpuSeconds * 1000.0 / total.records;
    (requestRepaint ? repaintFigures : programFigures)[shape.name] = f;
    state.SetItemsProcessed(total.records);
    state.counters["records/s"] = f.recordsPerSecond;
    state.counters["cpu_ms/record"] = f.cpuMsPerRecord;
    state.counters["repaints/s"] = total.paints / total.seconds;
    state.counters["wrong_size"] = total.wrongSize;
}

// The program as it runs.
void BM_Program(benchmark::State& state, const Shape& shape)
{
    programRecords(state, shape, false);
}
BENCHMARK_CAPTURE(BM_Program, 1ch_5001, kOneChannel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, 4ch_10001, kFourChannels)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with a chart repaint requested after every record.
void BM_Program_RepaintRequested(benchmark::State& state, const Shape& shape)
{
    programRecords(state, shape, true);
}
BENCHMARK_CAPTURE(BM_Program_RepaintRequested, 1ch_5001, kOneChannel)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program_RepaintRequested, 4ch_10001, kFourChannels)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- the link alone: orvento-cli's capture -------------------------------------

void BM_CliCapture(benchmark::State& state, const Shape& shape)
{
    SimThread sim;
    orv::cli::GlobalOptions options;
    options.host = "127.0.0.1";
    options.port = sim.port();
    orv::cli::CaptureSettings settings;
    settings.channels = shape.channels;
    settings.step = 7;
    settings.fast = shape.fast;
    try {
        orv::cli::Session session(options);
        session.connect();
        session.identify();
        orv::cli::Capture capture(session, settings);
        capture.configure();
        if (capture.applied().samplesPerChannel != shape.perChannel) {
            state.SkipWithError("unexpected record shape");
            return;
        }
        capture.takeRecord(); // the first record outside the measurement, as for the program
        const auto t0 = Clock::now();
        const double cpu0 = clientCpu(sim);
        for (auto _ : state) {
            orv::cli::CapturedRecord r = capture.takeRecord();
            benchmark::DoNotOptimize(r.channels[0].Data.data());
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        const double cpu = clientCpu(sim) - cpu0;
        const auto n = static_cast<double>(state.iterations());
        Figures f;
        f.recordsPerSecond = n / seconds;
        f.cpuMsPerRecord = cpu * 1000.0 / n;
        linkFigures[shape.name] = f;
        state.counters["records/s"] = f.recordsPerSecond;
        state.counters["cpu_ms/record"] = f.cpuMsPerRecord;
        session.close();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK_CAPTURE(BM_CliCapture, 1ch_5001, kOneChannel)->MinTime(3.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CliCapture, 4ch_10001, kFourChannels)->MinTime(3.0)->Unit(benchmark::kMillisecond);

void printSummary()
{
    if (linkFigures.empty())
        return;
    std::printf("\nProgram beside the link alone (target: at least 85 %% of the link's record rate)\n");
    std::printf("%-10s %-18s %12s %12s %7s %7s %14s %14s %14s\n", "record", "program", "link rec/s", "prog rec/s",
                "ratio", "target", "link cpu ms", "prog cpu ms", "outside link");
    for (const auto& [figures, label] : {std::pair{&programFigures, "as it runs"},
                                         std::pair{&repaintFigures, "repaint requested"}}) {
        for (const auto& [name, p] : *figures) {
            const auto l = linkFigures.find(name);
            if (l == linkFigures.end())
                continue;
            const double ratio = p.recordsPerSecond / l->second.recordsPerSecond;
            std::printf("%-10s %-18s %12.1f %12.1f %6.1f%% %7s %14.3f %14.3f %14.3f\n", name.c_str(), label,
                        l->second.recordsPerSecond, p.recordsPerSecond, ratio * 100.0,
                        ratio >= 0.85 ? "met" : "MISSED", l->second.cpuMsPerRecord, p.cpuMsPerRecord,
                        p.cpuMsPerRecord - l->second.cpuMsPerRecord);
        }
    }
    std::printf("(cpu: process CPU time per record minus the simulator thread's; outside link: program minus link)\n");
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
