// A working session with the real window against the simulated instrument:
// connecting, adopting and calibrating, acquiring, changing the timebase and a
// range while records arrive, a single capture, stopping and disconnecting.
#include "display/ValueMapping.h"
#include "display/ui/ChartWidget.h"
#include "tests/e2e/E2eFixture.h"

#include <algorithm>

namespace orv::e2e {
namespace {

using Session = E2eTest;

TEST_F(Session, ConnectsAdoptsTheInstrumentAndConvertsThroughItsCalibration)
{
    // A steady 15 V on input A: after calibration every sample must read 15 V.
    launch({"--signal", "A=dc,level=15"});
    script([this](GuiScript& s) {
        ASSERT_TRUE(waitReady(s)) << traceText();
        EXPECT_EQ(title(s).rfind("Orvento 3   ZEFA  SN:SIM-0000000001", 0), 0u) << title(s);
        EXPECT_EQ(s.read<int>([this] { return program->picture("ImageDisconnected"); }), 1);
        EXPECT_EQ(s.read<std::string>([this] { return program->widget("ImageDisconnected")->toolTip().toStdString(); }),
                  "Disconnect");
        EXPECT_TRUE(s.read<bool>([this] { return program->widget("TriggerBox")->isEnabled(); }));

        // Identification, the whole configuration, the serial number, then the
        // calibration; one connection.
        const auto codes = sim->codes();
        const std::vector<std::string> adoption{"IG", "BG", "SM", "SC", "SD", "SS", "SY", "SB", "SP", "ST", "GN"};
        ASSERT_GE(codes.size(), adoption.size());
        EXPECT_TRUE(std::equal(adoption.begin(), adoption.end(), codes.begin())) << traceText();
        EXPECT_TRUE(inOrder(codes, {"GN", "GC", "SD"})) << traceText();
        EXPECT_EQ(sim->countLines("client "), 1);

        start(s);
        ASSERT_TRUE(waitRecords(s, 2)) << traceText();
        const auto [points, median, expected] = s.read<std::tuple<std::size_t, double, double>>([this] {
            auto pts = program->chart().series[SeriesA].points;
            std::vector<double> y;
            for (const auto& p : pts)
                y.push_back(p.y);
            std::nth_element(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(y.size() / 2), y.end());
            // ±20 V range on channel A.
            const double want = valueToPosition(15.0, 20.0, program->form().disp.ch[0]);
            return std::tuple{pts.size(), y[y.size() / 2], want};
        });
        EXPECT_EQ(points, 5001u);
        // One step of the converter is 40 V / 256 = 10 chart units; the
        // instrument's uncalibrated reading is several steps off.
        EXPECT_NEAR(median, expected, 6.0);
        ASSERT_TRUE(click(s, "ImageStop"));
        ASSERT_TRUE(s.waitUntil([this] { return program->readyToAcquire(); }, 10000));
    });
}

TEST_F(Session, DamagedCalibrationEndsDisconnectedWithTheErrorBlink)
{
    launch({"--bad-calibration"});
    script([&](GuiScript& s) {
        logPictures(s, "ImageDisconnected");
        ASSERT_TRUE(s.waitUntil([&] { return program->title() == "Orvento 3 Disconnected" && sim->count("GC") == 1; },
                                kConnectMs))
            << traceText();
        ASSERT_TRUE(s.waitUntil([this] { return program->picture("ImageDisconnected") == 4; }, 3000));
        EXPECT_GE(pictureChanges(s, 0, 4), 5) << "the picture blinks five times";
        s.sync([&] {
            // No automatic attempts follow, the controls are off, Start cannot be clicked.
            EXPECT_FALSE(program->form().Timer5->enabled());
            EXPECT_FALSE(program->widget("TriggerBox")->isEnabled());
            EXPECT_FALSE(program->click("ImageStart"));
        });
    });
}

TEST_F(Session, TimebaseAndRangeChangesTakeEffectWhileRecordsArrive)
{
    launch();
    script([this](GuiScript& s) {
        ASSERT_TRUE(waitReady(s)) << traceText();
        ASSERT_EQ(s.read<std::string>([this] { return program->caption("TPSText"); }), "1ms");
        ASSERT_EQ(s.read<std::string>([this] { return program->caption("ChD1Text"); }), "\u00b120.0V");
        start(s);
        ASSERT_TRUE(waitRecords(s, 2)) << traceText();

        // Right arrow: the next timebase step; sent between two records.
        std::size_t mark = sim->lineCount();
        key(s, Qt::Key_Right, "ChannelBox");
        ASSERT_TRUE(s.waitUntil([&] { return inOrder(sim->codes(mark), {"SS", "RM", "GB", "RM"}); }, 10000))
            << sim->text(mark);
        EXPECT_EQ(s.read<std::string>([this] { return program->caption("TPSText"); }), "2ms");
        for (const auto& c : sim->commands(mark))
            if (c.code == "SS") {
                ASSERT_EQ(c.params.size(), 4u);
                EXPECT_EQ(c.params[2] * 256 + c.params[3], 500) << "500 ns per sample at 2 ms";
            }
        // The time-minus picture takes it back.
        mark = sim->lineCount();
        ASSERT_TRUE(click(s, "ImageTimeMinus"));
        ASSERT_TRUE(s.waitUntil([&] { return inOrder(sim->codes(mark), {"SS", "RM", "GB", "RM"}); }, 10000))
            << sim->text(mark);
        EXPECT_EQ(s.read<std::string>([this] { return program->caption("TPSText"); }), "1ms");

        // Channel A's range: the minus picture, then the Up arrow back.
        struct Step {
            std::function<void()> input;
            const char* text;
            std::uint8_t instrumentRange; // "SD" first byte
        };
        const Step steps[] = {
            {[&] { ASSERT_TRUE(click(s, "ImageAMinus")); }, "\u00b110.0V", 6},
            {[&] { key(s, Qt::Key_Up, "ChannelBox"); }, "\u00b120.0V", 7},
        };
        for (const Step& step : steps) {
            mark = sim->lineCount();
            step.input();
            ASSERT_TRUE(s.waitUntil([&] { return inOrder(sim->codes(mark), {"SD", "RM", "GB", "RM"}); }, 10000))
                << step.text << "\n" << sim->text(mark);
            for (const auto& c : sim->commands(mark))
                if (c.code == "SD") {
                    ASSERT_FALSE(c.params.empty());
                    EXPECT_EQ(c.params[0], step.instrumentRange) << step.text;
                }
            EXPECT_EQ(s.read<std::string>([this] { return program->caption("ChD1Text"); }), step.text);
            EXPECT_TRUE(s.read<bool>([this] { return program->acquiring(); }));
        }
        // Records still arrive and are drawn in full.
        ASSERT_TRUE(waitRecords(s, 2));
        EXPECT_EQ(s.read<std::size_t>([this] { return program->tracePoints(); }), 5001u);

        // Stop: the loop ends, the keep-alive takes over.
        ASSERT_TRUE(click(s, "ImageStop"));
        ASSERT_TRUE(s.waitUntil([this] { return program->readyToAcquire(); }, 10000));
        mark = sim->lineCount();
        ASSERT_TRUE(s.waitUntil([&] { return sim->count("GN", mark) >= 2; }, 5000)) << sim->text(mark);
        EXPECT_EQ(sim->count("RM", mark), 0);
    });
}

TEST_F(Session, ChartIsRepaintedAsRecordsArrive)
{
    launch();
    script([this](GuiScript& s) {
        ASSERT_TRUE(waitReady(s)) << traceText();
        const auto paints = [&] {
            return s.read<int>([this] { return dynamic_cast<ChartWidget&>(*program->window().chartView()).paintCount(); });
        };
        start(s);
        ASSERT_TRUE(waitRecords(s, 2)) << traceText();
        const int before = paints();
        const int records = sim->count("RM");
        // Records arrive for a while: the chart on the screen follows them
        // (repaints coalesce to one per display frame, 16 ms).
        ASSERT_TRUE(s.waitUntil([&] { return sim->count("RM") >= records + 30; }, 10000)) << traceText();
        EXPECT_GE(paints() - before, 3) << "the chart on the screen was not repainted while " << sim->count("RM") - records
                                        << " records were drawn into it";
    });
}

TEST_F(Session, RecordsAfterAStopHaveTheShapeTheWindowShows)
{
    launch();
    script([this](GuiScript& s) {
        ASSERT_TRUE(waitReady(s)) << traceText();
        start(s);
        ASSERT_TRUE(waitRecords(s, 2)) << traceText();
        ASSERT_TRUE(click(s, "ImageStop"));
        ASSERT_TRUE(s.waitUntil([this] { return program->readyToAcquire(); }, 10000));
        // While the last record is shown: High Resolution, then channels B to
        // D by their check boxes.  (A channel switched on redraws the shown
        // record with the settings it was taken with, speed included.)
        for (const char* control : {"ImageSlow", "ImageBCheck", "ImageCCheck", "ImageDCheck"}) {
            ASSERT_TRUE(click(s, control));
            ASSERT_TRUE(s.waitUntil([this] { return program->readyToAcquire(); }, 10000));
        }
        // What the window shows when Start is clicked is what is acquired.
        const auto [fast, on] = s.read<std::pair<bool, int>>([this] {
            program->window().refresh();
            int n = 0;
            for (const char* box : {"ImageACheck", "ImageBCheck", "ImageCCheck", "ImageDCheck"})
                n += program->picture(box) == 1;
            return std::pair{program->picture("ImageFast") == 1, n};
        });
        ASSERT_EQ(on, 4);
        const int perChannel = fast ? 5001 : 10001;
        const std::size_t mark = sim->lineCount();
        start(s);
        ASSERT_TRUE(waitRecords(s, 2)) << traceText();
        ASSERT_TRUE(click(s, "ImageStop"));
        ASSERT_TRUE(s.waitUntil([this] { return program->readyToAcquire(); }, 10000));
        int bytes = 0; // of the last record
        for (const auto& c : sim->commands(mark)) {
            if (c.code == "RM")
                bytes = 0;
            else if (c.code == "GB" && c.params.size() == 4)
                bytes += c.params[2] * 256 + c.params[3];
        }
        EXPECT_EQ(bytes, 4 * perChannel) << (fast ? "fast" : "High Resolution") << "\n" << sim->text(mark);
        for (int series : {SeriesA, SeriesB, SeriesC, SeriesD})
            EXPECT_EQ(s.read<std::size_t>([&] { return program->tracePoints(series); }),
                      static_cast<std::size_t>(perChannel))
                << "series " << series;
    });
}

TEST_F(Session, SingleTriggerCapturesOneEventAndStops)
{
    launch();
    script([this](GuiScript& s) {
        ASSERT_TRUE(waitReady(s)) << traceText();
        start(s);
        ASSERT_TRUE(waitRecords(s, 1)) << traceText();
        const std::size_t mark = sim->lineCount();
        // The trigger is sent only while the channel column is not resting.
        key(s, Qt::Key_F7, "ChannelBox");
        EXPECT_EQ(s.read<int>([this] { return program->controls().picture("ImageSingle"); }), 1);
        // The trigger goes out between records; the next record holding the
        // event ends acquisition by itself.
        ASSERT_TRUE(s.waitUntil([this] { return !program->acquiring(); }, 15000)) << sim->text(mark);
        EXPECT_TRUE(inOrder(sim->codes(mark), {"SY", "RM"})) << sim->text(mark);
        EXPECT_EQ(s.read<int>([this] { return program->picture("ImageSingle"); }), 1);
        EXPECT_EQ(s.read<std::size_t>([this] { return program->tracePoints(); }), 5001u);
        ASSERT_TRUE(s.waitUntil([this] { return program->readyToAcquire(); }, 5000));
        const int records = sim->count("RM");
        ASSERT_TRUE(s.waitUntil([&] { return sim->count("GN", mark) >= 2; }, 5000));
        EXPECT_EQ(sim->count("RM"), records) << "no record after the capture";
    });
}

TEST_F(Session, UserDisconnectClosesTheLinkAndStaysDisconnected)
{
    launch();
    script([this](GuiScript& s) {
        ASSERT_TRUE(waitReady(s)) << traceText();
        start(s);
        ASSERT_TRUE(waitRecords(s, 1)) << traceText();
        // While acquiring: acquisition stops, "CC" goes out, the socket closes.
        ASSERT_TRUE(click(s, "ImageDisconnected"));
        ASSERT_TRUE(s.waitStable(
            [this] {
                return !program->acquiring() && program->title() == "Orvento 3 Disconnected" &&
                       program->picture("ImageDisconnected") == 4;
            },
            300, 10000));
        ASSERT_TRUE(s.waitUntil([this] { return sim->countLines("connection closed by \"CC\"") == 1; }, 15000))
            << traceText();
        s.sync([this] {
            EXPECT_EQ(program->picture("ImageDisconnected"), 4);
            EXPECT_EQ(program->widget("ImageDisconnected")->toolTip().toStdString(), "Connect");
            EXPECT_TRUE(program->shown("ImageStart"));
            EXPECT_FALSE(program->widget("ImageStart")->isEnabled());
            // No automatic attempt follows a disconnect the user asked for.
            EXPECT_FALSE(program->form().Timer5->enabled());
            EXPECT_FALSE(program->form().Timer6->enabled());
        });
        // A click on the picture connects again.
        ASSERT_TRUE(click(s, "ImageDisconnected"));
        ASSERT_TRUE(waitReady(s)) << traceText();
        EXPECT_EQ(sim->countLines("client "), 2);
    });
}

} // namespace
} // namespace orv::e2e
