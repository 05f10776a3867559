// Saving and opening waveform files through the window: the dialogs, the
// overwrite question, what an opened file shows, refused files, and opening
// while acquisition runs.
#include "tests/acquisition/HistoryFixture.h"

#include "demo/CrankRecording.h"
#include "history/FrameRedraw.h"
#include "history/WaveformFile.h"

#include <fstream>

namespace orv::testing {
namespace {

// Fixture for the file tests: it can read a file's header, count the entries in the wave folder,
// write a file straight to disk without any dialog, and open a file through the scripted open
// dialog.
class WaveFiles : public HistoryFixture {
protected:
    // MaxWaveForm as stored in the first four bytes of a file.
    static std::int32_t maxWaveFormOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        unsigned char b[4] = {};
        in.read(reinterpret_cast<char*>(b), 4);
        // The four bytes are read little-endian. b[3] is widened to unsigned before the shift by
        // 24 so that a byte of 0x80 or more does not overflow int. The result is then
        // reinterpreted as signed, so bytes FF FF FF FF give -1. If the file is missing, the read
        // fails, b stays zeroed and the result is 0.
        return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::size_t filesInFolder() const
    {
        std::size_t n = 0;
        // Counts every entry, subdirectories included, so a stray temporary or partly written file
        // makes the count differ from the expected 1 or 2.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(waveFolder()))
            ++n;
        return n;
    }
    void writeFile(const std::string& path, const std::vector<T_WaveForm>& frames)
    {
        // The folder is created first because writeWaveformFile only writes the file. The test
        // then carries on from whatever state the window is in.
        std::filesystem::create_directories(waveFolder());
        ASSERT_TRUE(writeWaveformFile(path, frames));
    }
    // The path is queued as the next file-dialog answer before the click, because the form asks
    // its open dialog synchronously inside the ImageOpen handler.
    void open(const std::string& path)
    {
        files.files.push_back(path);
        click("ImageOpen");
    }
};

TEST_F(WaveFiles, SaveWritesTheHistoryAndOpenShowsItAgain)
{
    connectDemo();
    // Three records tagged 1..3 fill indices 0..2, so the saved header must read 2.
    record(3);
    const std::string caption = form->controls.windowCaption;
    files.files.push_back(wfd("run.wfd"));
    click("ImageSave");

    ASSERT_EQ(files.saveRequests.size(), 1u);
    const FileDialogRequest& r = files.saveRequests[0];
    EXPECT_EQ(r.initialFolder, waveFolder().string());
    EXPECT_TRUE(std::filesystem::is_directory(waveFolder()));
    EXPECT_EQ(r.filter, "Waveform files|*.wfd");
    EXPECT_EQ(r.defaultExtension, "wfd");
    ASSERT_FALSE(r.proposedName.empty());
    // The proposed name is made only of digits.
    EXPECT_EQ(r.proposedName.find_first_not_of("0123456789"), std::string::npos) << r.proposedName;
    // The file always has kWaveFileSize bytes, whatever the number of frames; only the header
    // tells how many are valid.
    EXPECT_EQ(std::filesystem::file_size(wfd("run.wfd")), kWaveFileSize);
    EXPECT_EQ(maxWaveFormOf(wfd("run.wfd")), 2);
    EXPECT_EQ(form->controls.windowCaption, caption);
    const std::vector<T_WaveForm> saved = storedFrames();

    // Another run, then the file again.
    record(5);
    open(wfd("run.wfd"));
    ASSERT_EQ(files.openRequests.size(), 1u);
    EXPECT_EQ(files.openRequests[0].initialFolder, waveFolder().string());
    EXPECT_TRUE(form->history.WaveOpened);
    EXPECT_TRUE(form->history.WaveStart);
    EXPECT_EQ(form->history.CurrentWaveFrame(), 2);
    EXPECT_TRUE(storedFrames() == saved);
    EXPECT_EQ(form->controls.windowCaption, "Orvento 3   ZEFA   / Waveform / run.wfd");
    // An opened file is shown from frame 0, so the chart carries the tag of record 1 and the panel
    // reads "0".
    EXPECT_EQ(form->controls.caption("WaveFormPanel"), "0");
    // At frame 0, first and previous show their disabled pictures while next and last are active,
    // the same set the navigation test expects at index 0.
    EXPECT_EQ(navPictures(), (std::array<int, 4>{2, 5, 6, 9}));
    EXPECT_TRUE(form->controls.visible("ImageStart"));
    EXPECT_NEAR(form->chart.series[SeriesA].points[0].y, taggedY(1), 1e-6);
    event("ImageLast", ControlEvent::MouseUp);
    EXPECT_NEAR(form->chart.series[SeriesA].points[0].y, taggedY(3), 1e-6);

    // The next run gives the file view up and records again.
    record(2);
    EXPECT_FALSE(form->history.WaveOpened);
    EXPECT_EQ(form->history.CurrentWaveFrame(), 1);
}

TEST_F(WaveFiles, OverwriteIsAskedNoChoosesAgainCancelSavesNothing)
{
    connectDemo();
    record(3);
    files.files.push_back(wfd("a.wfd"));
    click("ImageSave");
    ASSERT_EQ(maxWaveFormOf(wfd("a.wfd")), 2);
    EXPECT_TRUE(files.asked.empty()); // a new file is not asked about
    // After five records the newest index is 4, so an overwrite changes a.wfd's header from 2 to
    // 4; that is why only the Yes case expects 4.
    record(5);

    struct Case {
        const char* name;
        std::vector<std::string> chosen;  // the dialog's answers (none: cancelled)
        std::vector<DialogButton> answers; // to the overwrite question
        std::int32_t aAfter;              // MaxWaveForm of a.wfd afterwards
        bool bWritten;
    };
    // No reopens the dialog, and the second choice b.wfd is new, so it is written without a
    // question (two dialogs). Cancel and a cancelled dialog each leave one dialog and no write.
    // Yes overwrites a.wfd.
    const Case cases[] = {
        {"No shows the dialog again", {"a.wfd", "b.wfd"}, {DialogButton::No}, 2, true},
        {"Cancel saves nothing", {"a.wfd"}, {DialogButton::Cancel}, 2, false},
        {"the dialog cancelled", {}, {}, 2, false},
        {"Yes overwrites", {"a.wfd"}, {DialogButton::Yes}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // b.wfd is removed before each case so that bWritten and the entry count describe only
        // this case.
        std::filesystem::remove(wfd("b.wfd"));
        files.asked.clear();
        for (const auto& name : c.chosen)
            files.files.push_back(wfd(name.c_str()));
        files.answers.assign(c.answers.begin(), c.answers.end());
        const std::size_t dialogs = files.saveRequests.size();
        click("ImageSave");
        // A dialog cancelled with no answers still counts once, hence the minimum of 1.
        EXPECT_EQ(files.saveRequests.size() - dialogs, std::max<std::size_t>(c.chosen.size(), 1));
        // One overwrite question is asked for each scripted answer, each with the file-exists
        // text.
        EXPECT_EQ(files.asked, std::vector<std::string>(c.answers.size(), form->texts.msgFileExists));
        EXPECT_EQ(maxWaveFormOf(wfd("a.wfd")), c.aAfter);
        EXPECT_EQ(std::filesystem::exists(wfd("b.wfd")), c.bWritten);
        EXPECT_EQ(filesInFolder(), c.bWritten ? 2u : 1u); // nothing half-written is left
        // Every queued file answer has to be consumed, or it would leak into the next case's
        // dialog.
        EXPECT_TRUE(files.files.empty());
    }

    // A save that fails says why and leaves nothing behind.
    files.asked.clear();
    const std::string caption = form->controls.windowCaption;
    // The subfolder "gone" does not exist, so the write fails; the single message must name the
    // path, and the folder keeps only a.wfd.
    files.files.push_back(wfd("gone/c.wfd"));
    click("ImageSave");
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_NE(files.asked[0].find("gone"), std::string::npos) << files.asked[0];
    EXPECT_EQ(filesInFolder(), 1u);
    EXPECT_EQ(form->controls.windowCaption, caption);
}

TEST_F(WaveFiles, RefusedFilesChangeNothing)
{
    connectDemo();
    record(3);
    // Files written sparse (copying one would read 612 MiB of zeros).
    auto withHeader = [&](const char* name, std::int32_t max) {
        const std::string path = wfd(name);
        writeFile(path, storedFrames());
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        const unsigned char b[4] = {static_cast<unsigned char>(max), static_cast<unsigned char>(max >> 8),
                                    static_cast<unsigned char>(max >> 16), static_cast<unsigned char>(max >> 24)};
        f.write(reinterpret_cast<const char*>(b), 4);
        return path;
    };
    // short.wfd has a valid header of 2 but is one byte shorter than a full file.
    const std::string truncated = withHeader("short.wfd", 2);
    std::filesystem::resize_file(truncated, kWaveFileSize - 1);

    struct Case {
        std::string path;
        const char* message; // part of what the user is told
    };
    // -1 is written as FF FF FF FF. 1000 lies beyond the ring, whose newest index after a wrap is
    // 998.
    const Case cases[] = {
        {truncated, "too short"},
        {withHeader("max1000.wfd", 1000), "newest frame index is 1000"},
        {withHeader("negative.wfd", -1), "newest frame index is -1"},
        {wfd("missing.wfd"), "Cannot open"},
    };
    const std::vector<T_WaveForm> before = storedFrames();
    const std::string caption = form->controls.windowCaption;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        files.asked.clear();
        open(c.path);
        // Each refusal produces exactly one message, and the three stored frames, browse view,
        // caption and Start picture stay as they were before the attempt.
        ASSERT_EQ(files.asked.size(), 1u);
        EXPECT_NE(files.asked[0].find(c.message), std::string::npos) << files.asked[0];
        EXPECT_FALSE(form->history.WaveOpened);
        EXPECT_TRUE(form->history.WaveStart);
        EXPECT_TRUE(form->history.WaveFormFileName.empty());
        EXPECT_EQ(form->history.CurrentWaveFrame(), 2);
        EXPECT_TRUE(storedFrames() == before);
        EXPECT_EQ(form->controls.windowCaption, caption);
        EXPECT_TRUE(form->controls.visible("ImageStart"));
        EXPECT_FALSE(form->controls.visible("WaitGif"));
    }
}

TEST_F(WaveFiles, OpenedFileSetsNavigationAndTheRecordingsAutomotiveCategory)
{
    connectDemo();
    record(2);
    struct Case {
        const char* name;
        int frames;
        std::uint8_t automotiveMode; // of frame 0
        std::int32_t comboIndex;
        std::array<int, 4> pictures;
        bool automotive;
        int autoButtonDown;
        const char* buttonDown;
    };
    // Each case pairs the automotive fields written into frame 0 with the category button the
    // window must press. A laboratory frame leaves AutomotiveIndex at -1.
    const Case cases[] = {
        {"one frame, laboratory", 1, 99, -1, {2, 5, 8, 11}, false, 1, "ButtonSensors"},
        {"two frames, an ignition test", 2, 2, 3, {2, 5, 6, 9}, true, 3, "ButtonIgnition"},
        {"one frame, a CAN test", 1, 5, 0, {2, 5, 8, 11}, true, 6, "ButtonCAN"},
    };
    // The same recorded frames are reused; only frame 0's two automotive fields change between
    // cases.
    std::vector<T_WaveForm> frames = storedFrames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames[0].Scope.MoreData.AutomotiveMode = c.automotiveMode;
        frames[0].Scope.MoreData.AutomotiveComboIndex = c.comboIndex;
        const std::string path = wfd("rec.wfd");
        std::filesystem::remove(path);
        // Only the first c.frames frames are written, so the opened view starts at frame 0 with
        // c.frames - 1 as its newest index.
        writeFile(path, {frames.begin(), frames.begin() + c.frames});
        open(path);
        ASSERT_TRUE(form->history.WaveOpened);
        EXPECT_EQ(form->history.CurrentWaveFrame(), c.frames - 1);
        // With one frame, all four navigation pictures show their disabled look; with two, only
        // first and previous do.
        EXPECT_EQ(navPictures(), c.pictures);
        EXPECT_EQ(form->AutomotiveMode, c.automotive);
        EXPECT_EQ(form->AutoButtonDown, c.autoButtonDown);
        EXPECT_EQ(form->AutomotiveIndex, c.automotive ? c.comboIndex : -1);
        EXPECT_TRUE(form->controls[c.buttonDown].down);
        // Exactly one of the six category buttons may be down after an open.
        int down = 0;
        for (const char* b : {"ButtonSensors", "ButtonInjectors", "ButtonIgnition", "ButtonDiesel", "ButtonElectrical",
                              "ButtonCAN"})
            down += form->controls[b].down ? 1 : 0;
        EXPECT_EQ(down, 1);
        // Nothing to step to in a single frame.
        event("ImageNext", ControlEvent::MouseUp);
        // Next on a single frame stays at 0; with two frames it moves to 1.
        EXPECT_EQ(form->controls.caption("WaveFormPanel"), c.frames == 1 ? "0" : "1");
    }
}

TEST_F(WaveFiles, RollScreenIsDrawnAsItWasStored)
{
    connectDemo();
    record(1);
    // An uninterrupted frame at step 0: a roll screen of 60 chart positions.
    T_WaveForm roll = ring().frame(0);
    roll.Scope.ScopeMode = CONTINUOUS;
    roll.Scope.TPS.TPSIndex = 0;
    roll.ChAData.ChData.clear();
    roll.ChBData.ChData.assign(60, 5.0); // B is off in the frame
    for (int i = 0; i < 60; ++i)
        roll.ChAData.ChData.push_back(1000.0 + 10 * i);
    ASSERT_TRUE(roll.Scope.ChannelA.Active && !roll.Scope.ChannelB.Active);
    writeFile(wfd("roll.wfd"), {roll});
    open(wfd("roll.wfd"));
    ASSERT_TRUE(form->history.WaveOpened);
    // The point count follows the 60 stored samples, and index 0 is labelled "2s".
    EXPECT_EQ(form->Meas1Max, 60);
    EXPECT_EQ(form->controls.caption("TPSText"), "2s");
    const auto& a = form->chart.series[SeriesA].points;
    ASSERT_EQ(a.size(), 60u);
    // A roll frame is drawn unscaled: x is the sample index and y the raw value, so point 59 is
    // 1590.
    for (int i : {0, 59}) {
        EXPECT_EQ(a[static_cast<std::size_t>(i)].x, i);
        EXPECT_EQ(a[static_cast<std::size_t>(i)].y, 1000.0 + 10 * i);
    }
    // B's data is ignored because the frame marks B inactive.
    EXPECT_TRUE(form->chart.series[SeriesB].points.empty());
}

TEST_F(WaveFiles, OpeningDuringAcquisitionStopsAfterTheCurrentRecord)
{
    for (bool demo : {true, false}) {
        SCOPED_TRACE(demo ? "demo source" : "instrument");
        if (demo)
            connectDemo();
        else
            connectSimulator();
        // The recording is written straight to disk before Start. Its path is queued as the open
        // dialog's answer, to be used when the scheduled click fires.
        const std::vector<T_WaveForm> crank = makeDemoRecording();
        writeFile(wfd("crank.wfd"), crank);
        // Open is clicked at the first moment the loop lets the window work
        // after record 3 (inside the next record's wait for the instrument,
        // or right after the demo source filled the next buffer); the records
        // processed after the click are counted, and a stop after 5 keeps a
        // loop that goes on from running forever.
        int recordNo = 0, afterClick = -1;
        files.files.push_back(wfd("crank.wfd"));
        // This hook runs at the end of every processed record. Once the click has happened it
        // counts the records that follow, and it stops acquisition at five so that a loop that
        // ignores the open cannot hang the test.
        form->buffers.measureRecordEnd = [this, &recordNo, &afterClick] {
            if (afterClick >= 0 && ++afterClick == 5)
                click("ImageStop");
            if (++recordNo == 3)
                loop.at(loop.tickCount(), [this, &afterClick] {
                    afterClick = 0;
                    click("ImageOpen");
                });
        };
        click("ImageStart"); // returns when the loop has ended
        form->buffers.measureRecordEnd = nullptr;

        // At most the one record already in flight may finish after Open was clicked.
        EXPECT_LE(afterClick, 1); // the record in flight
        EXPECT_FALSE(form->Starting);
        EXPECT_FALSE(form->Timer7->enabled()); // not started again after a file
        EXPECT_TRUE(form->controls.visible("ImageStart"));
        EXPECT_FALSE(form->controls.visible("ImageStop"));
        EXPECT_TRUE(form->history.WaveOpened);
        EXPECT_TRUE(form->history.WaveStart);
        EXPECT_EQ(form->history.CurrentWaveFrame(), 2);
        EXPECT_EQ(form->controls.caption("WaveFormPanel"), "0");
        // Frame 0 of the file is what the chart shows.
        const auto& points = form->chart.series[SeriesA].points;
        ASSERT_EQ(points.size(), static_cast<std::size_t>(framePointCount(crank[0].Scope)));
        // Point 100 is scaled bipolar, as in taggedY: sample / range * 1280 + 1280.
        EXPECT_NEAR(points[100].y, crank[0].ChAData.sample(100) / form->rangeOf(1) * 1280 + 1280, 1e-6);
        // The form goes before the simulator, and the folder is cleared, so the second pass starts
        // from nothing.
        form.reset();
        sim.reset();
        std::filesystem::remove_all(waveFolder());
    }
}

TEST_F(WaveFiles, ToolbarPicturesOfOpenAndSave)
{
    connectDemo();
    using E = ControlEvent;
    struct Case {
        const char* control;
        std::array<int, 4> pictures; // after Enter, MouseDown, MouseUp, Leave
    };
    // The four pictures are the ones expected after Enter, MouseDown, MouseUp and Leave, in that
    // order.
    for (const Case& c : {Case{"ImageOpen", {7, 27, 7, 6}}, Case{"ImageSave", {9, 28, 9, 8}}}) {
        SCOPED_TRACE(c.control);
        int i = 0;
        for (E e : {E::Enter, E::MouseDown, E::MouseUp, E::Leave}) {
            event(c.control, e);
            EXPECT_EQ(form->controls.picture(c.control), c.pictures[static_cast<std::size_t>(i++)]);
        }
        // A disabled picture keeps its look.
        form->controls.setEnabled(c.control, false);
        // Entering a disabled picture keeps its resting (after-Leave) look instead of showing the
        // hover one.
        event(c.control, E::Enter);
        EXPECT_EQ(form->controls.picture(c.control), c.pictures[3]);
        form->controls.setEnabled(c.control, true);
    }
}

} // namespace
} // namespace orv::testing
