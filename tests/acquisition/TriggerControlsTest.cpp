// The trigger and pre-trigger controls of a window logic connected to the
// instrument simulator over loopback TCP, on the virtual clock.
#include "tests/acquisition/ScopeFormFixture.h"

#include "link/AnsiText.h"

#include <optional>

namespace orv::testing {
namespace {

class TriggerControlsTest : public ScopeFormFixture {
protected:
    // Returns true only when the link came up and the channel box is enabled again.
    bool connect()
    {
        if (!connectToSimulator())
            return false;
        loop.advance(300); // the channel box comes back 200 ms after the last change
        return form->controls.enabled("ChannelBox");
    }
    std::size_t mark() const { return sim->received().size(); }
    std::optional<std::vector<std::uint8_t>> last(const char* code, std::size_t from) const
    {
        const auto& all = sim->received();
        for (std::size_t i = all.size(); i > from; --i)
            if (all[i - 1].code == code)
                return all[i - 1].params;
        return std::nullopt;
    }
    // The level of the last "SY" since `from`, in thousandths.
    int lastLevel(std::size_t from) const
    {
        const auto p = last("SY", from);
        // Bytes 2 and 3 of an SY hold a signed 16-bit level, high byte first, so level 0.15 goes
        // out as 150. 99999 marks that no SY was sent.
        return p ? static_cast<std::int16_t>((*p)[2] << 8 | (*p)[3]) : 99999;
    }
    int lastPreTrigger(std::size_t from) const
    {
        const auto p = last("SP", from);
        // SP's first two bytes hold the value high byte first: 4500 arrives as 17, 148. -1 marks
        // that no SP was sent.
        return p ? (*p)[0] * 256 + (*p)[1] : -1;
    }
    sim::FaultSettings& faults() { return const_cast<sim::SimOptions&>(sim->options()).faults; }
    TSynchronization& trig() { return form->Scope.Trigger; }
};

TEST_F(TriggerControlsTest, NoneThenSingleTakesTheAutomaticPoint)
{
    ASSERT_TRUE(connect());
    std::size_t from = mark();
    // None sends an SY at once with mode byte 0 and level -1500, and shows -20.00V as the
    // threshold.
    click("ImageNone");
    EXPECT_EQ(trig().Mode, 0);
    EXPECT_EQ(trig().Slope, 0);
    EXPECT_EQ(lastLevel(from), -1500);
    EXPECT_EQ((*last("SY", from))[1], 0);
    EXPECT_EQ(form->controls.picture("ImageNone"), 1);
    EXPECT_EQ(form->controls.picture("ImageAuto"), 0);
    EXPECT_EQ(form->controls.caption("ThresholdText"), "-20.00V");

    // None again: nothing.
    from = mark();
    // A second click on the mode already chosen sends nothing.
    click("ImageNone");
    EXPECT_FALSE(last("SY", from));

    form->ChMinOffcet[0] = 2.0; // the automatic point of channel A, volts (±20 V range)
    form->TrigRFPM = 4;
    // Single recomputes the level from ChMinOffcet[0] and the slope from TrigRFPM, sends them, and
    // stores the accepted trigger in OldScope.
    click("ImageSingle");
    EXPECT_EQ(trig().Mode, 2);
    EXPECT_DOUBLE_EQ(trig().Level, 0.15);
    EXPECT_EQ(trig().Slope, 2);
    EXPECT_EQ(lastLevel(from), 150);
    EXPECT_EQ(form->controls.picture("ImageSingle"), 1);
    EXPECT_EQ(form->controls.picture("ImageNone"), 0);
    EXPECT_EQ(form->controls.caption("ThresholdText"), "2.00V");
    EXPECT_TRUE(form->OldScope.Trigger == trig());

    from = mark();
    click("ImageSingle");
    EXPECT_FALSE(last("SY", from));
}

TEST_F(TriggerControlsTest, ManualThresholdStepsAreClampedAndWaitForAPendingSend)
{
    ASSERT_TRUE(connect());
    form->Scope.ChannelA.Index = 2; // ±1.0 V
    trig().Level = 1.45;
    form->TrigRFPM = 3;
    std::size_t from = mark();
    // On the ±1.0 V range one threshold step is 0.2. 1.45 would become 1.65, so the level is
    // clamped at 1.5; the minus step below then gives 1.3. TrigRFPM 3 maps to slope 1 and 2 maps
    // to slope 2.
    form->trigger.controlEvent("ImageThresholdPlus", ControlEvent::MouseDown);
    EXPECT_EQ(form->controls.picture("ImageThresholdPlus"), 31);
    EXPECT_DOUBLE_EQ(trig().Level, 1.5);
    EXPECT_EQ(trig().Slope, 1);
    EXPECT_EQ(lastLevel(from), 1500);
    form->trigger.controlEvent("ImageThresholdPlus", ControlEvent::MouseUp);
    EXPECT_EQ(form->controls.picture("ImageThresholdPlus"), 30);

    form->TrigRFPM = 2;
    form->trigger.TresMinusClick();
    EXPECT_NEAR(trig().Level, 1.3, 1e-9);
    EXPECT_EQ(trig().Slope, 2);

    // A send is pending: the level stays.
    form->requests.raise(Request::SynchroCritical);
    form->trigger.TresMinusClick();
    EXPECT_NEAR(trig().Level, 1.3, 1e-9);
    form->requests.clear(Request::SynchroCritical);

    // The automatic threshold locks the step pictures.
    form->trigger.ThresholdAutoClick();
    EXPECT_TRUE(form->ThresholdAuto);
    EXPECT_EQ(trig().Mode, 1);
    EXPECT_EQ(form->controls.picture("ImageThresholdAuto"), 39);
    EXPECT_EQ(form->controls.picture("ImageThresholdMinus"), 32);
    EXPECT_EQ(form->controls["ImageThresholdMinus"].cursor, Cursor::Arrow);
    const double level = trig().Level;
    // With the automatic threshold on, the plus press leaves the level unchanged.
    form->trigger.controlEvent("ImageThresholdPlus", ControlEvent::MouseDown);
    EXPECT_EQ(trig().Level, level);
    form->trigger.ThresholdAutoClick();
    EXPECT_FALSE(form->ThresholdAuto);
    EXPECT_EQ(form->controls.picture("ImageThresholdAuto"), 34);
    EXPECT_EQ(form->controls.picture("ImageThresholdMinus"), 28);
    EXPECT_EQ(form->controls["ImageThresholdMinus"].cursor, Cursor::Hand);
}

TEST_F(TriggerControlsTest, PreTriggerStepsStopAtZeroAndAtNinetyPercent)
{
    ASSERT_TRUE(connect());
    form->Scope.TPS.TimePerSample = 1000;
    form->Scope.BufferSize = 5001;
    form->Scope.ActiveChannels = 0;
    trig().PreTrigger = 5;
    std::size_t from = mark();
    // One minus step from 5 reaches 0, and one plus step from 4495 reaches the cap of 4500, 90 %
    // of the record.
    form->trigger.TrigMinusClick();
    EXPECT_EQ(trig().PreTrigger, 0);
    EXPECT_EQ(lastPreTrigger(from), 0);
    const TYShift& handle = form->disp.XShiftBottom;
    // The bottom handle's computed shift is its start's axis position less the pre-trigger in
    // samples: no offset at 0, and 4500 less at 4500.
    EXPECT_DOUBLE_EQ(handle.YShiftCalc, form->chart.calcPosPoint(AxisBottom, handle.YStart));
    EXPECT_DOUBLE_EQ(form->PreTriggerProc, 0.0);

    from = mark();
    form->trigger.TrigMinusClick(); // already 0
    // At 0 the minus step sends no SP.
    EXPECT_EQ(lastPreTrigger(from), -1);

    trig().PreTrigger = 4495;
    form->trigger.controlEvent("ImagePreTriggerPlus", ControlEvent::MouseDown);
    EXPECT_EQ(form->controls.picture("ImagePreTriggerPlus"), 31);
    EXPECT_EQ(trig().PreTrigger, 4500);
    EXPECT_EQ(lastPreTrigger(from), 4500);
    EXPECT_DOUBLE_EQ(form->PreTriggerProc, 0.9);
    EXPECT_DOUBLE_EQ(handle.YShiftCalc, form->chart.calcPosPoint(AxisBottom, handle.YStart) - 4500);
    EXPECT_FALSE(form->TrigerCritical);

    // Short records step one sample at a time.
    form->Scope.TPS.TimePerSample = 50;
    trig().PreTrigger = 100;
    // With TimePerSample at 50 the step is one sample: 100 becomes 101.
    form->trigger.TrigPlusClick();
    EXPECT_EQ(trig().PreTrigger, 101);
}

TEST_F(TriggerControlsTest, PreTriggerTextIsTheTimeFromTheLeftEdge)
{
    ASSERT_TRUE(connect());
    struct Case { int step; std::uint8_t db; int bufferSize, preTrigger; const char* text; };
    // Each case sets step, factor, record size and pre-trigger, then sends. The caption is the
    // time from the left edge, and factor 2 doubles it: 500 samples at step 7 read 100 µs, or 200
    // µs with the factor.
    const Case cases[] = {
        {7, 1, 5001, 500, "100\u03bcs"},
        {7, 2, 5001, 500, "200\u03bcs"},
        {4, 1, 2001, 200, "10.0\u03bcs"},
        {12, 1, 5001, 2500, "25.0ms"},
        {16, 1, 5001, 500, "100ms"},
    };
    for (const Case& c : cases) {
        form->Scope.TPS.TPSIndex = c.step;
        form->Scope.TPS.DoubleBuffer = c.db;
        form->Scope.BufferSize = c.bufferSize;
        trig().PreTrigger = c.preTrigger;
        form->trigger.SendPreTriger();
        EXPECT_EQ(form->controls.caption("PreTriggerText"), c.text) << c.step << "/" << int(c.db);
    }
}

TEST_F(TriggerControlsTest, RefusedPreTriggerKeepsTheTextButTheLimitStays)
{
    ASSERT_TRUE(connect());
    form->Scope.BufferSize = 5001;
    trig().PreTrigger = 500;
    form->trigger.SendPreTriger();
    const std::string text = form->controls.caption("PreTriggerText");
    const double proc = form->PreTriggerProc;
    faults().failCommand["SP"] = "EP";
    trig().PreTrigger = 6000;
    // With SP refused, the value is still clamped to 4500. The caption and PreTriggerProc keep
    // what the accepted 500 gave.
    form->trigger.SendPreTriger();
    EXPECT_EQ(trig().PreTrigger, 4500);
    EXPECT_EQ(form->controls.caption("PreTriggerText"), text);
    EXPECT_DOUBLE_EQ(form->PreTriggerProc, proc);
    EXPECT_FALSE(form->TrigerCritical);
    EXPECT_FALSE(form->link.SendPT);
    EXPECT_TRUE(form->Timer6->enabled());
}

TEST_F(TriggerControlsTest, AcceptedTriggerShowsTheThresholdAndRefusedKeepsTheOldOne)
{
    ASSERT_TRUE(connect());
    TChannel& a = form->Scope.ChannelA;
    a.Index = 3; // ±2.0 V
    a.ChannelType.Factor = 10;
    setText(a.ChannelType.Dimension, "V");
    trig().Level = 0.75;
    // Accepted at ±2.0 V with probe factor 10, level 0.75 is shown as 10.00V, and OldScope takes
    // the trigger.
    form->trigger.SendSynchronisation(0);
    EXPECT_EQ(form->controls.caption("ThresholdText"), "10.00V");
    EXPECT_TRUE(form->OldScope.Trigger == trig());

    faults().failCommand["SY"] = "EP";
    const TSynchronization accepted = form->OldScope.Trigger;
    trig().Level = 0.3;
    form->OneTrigRFPM = true;
    form->TrigRFPM = 1;
    // Refused SY: the caption and OldScope keep the accepted trigger. The live level stays at 0.3,
    // and TrigRFPM is not derived again.
    form->trigger.SendSynchronisation(0);
    EXPECT_EQ(form->controls.caption("ThresholdText"), "10.00V");
    EXPECT_TRUE(form->OldScope.Trigger == accepted);
    EXPECT_DOUBLE_EQ(trig().Level, 0.3);
    EXPECT_EQ(form->TrigRFPM, 1);
    EXPECT_TRUE(form->Timer6->enabled());
}

TEST_F(TriggerControlsTest, AcceptedLevelDerivesTheSlopeButtonFromTheMiddleLine)
{
    ASSERT_TRUE(connect());
    form->OneTrigRFPM = true;
    form->MidleLine = 5.0; // volts shown on the ±20 V range
    trig().Slope = 1;
    trig().Level = 0.3; // 4 V: below the middle line
    form->trigger.SendSynchronisation(0);
    // With OneTrigRFPM set, the accepted level is compared with MidleLine to pick the slope
    // button: below gives TrigRFPM 3 and above gives 2.
    EXPECT_EQ(form->TrigRFPM, 3);
    EXPECT_EQ(form->controls.picture("ImageDownUp"), 24);
    trig().Slope = 2;
    trig().Level = 0.6; // 8 V: above
    form->trigger.SendSynchronisation(0);
    EXPECT_EQ(form->TrigRFPM, 2);
    EXPECT_EQ(form->controls.picture("ImageUpDown"), 21);
    EXPECT_EQ(form->controls.picture("ImageDownUp"), 22);
}

TEST_F(TriggerControlsTest, NewSourceTakesTheLevelFromTheLinePosition)
{
    ASSERT_TRUE(connect());
    // Channel A is the only channel on: B may not be the source.
    std::size_t from = mark();
    // Only channel A is on, so pressing B changes neither the source, the key nor the link.
    form->trigger.controlEvent("ImageB", ControlEvent::MouseDown);
    EXPECT_EQ(trig().Channel, 1);
    EXPECT_FALSE(last("SY", from));
    EXPECT_EQ(form->ChannelKey, 1);

    click("ImageBCheck");
    loop.advance(250);
    // The line stands at 3/4 of the axis: 10 V on B's ±20 V range.
    form->disp.TriggerLevelPosition = 1920;
    from = mark();
    // The new source takes its level from the line position: 0.75, sent as 750, with SynchroMode
    // 0. The pictures mark B as key and source and show C as disabled.
    form->trigger.controlEvent("ImageB", ControlEvent::MouseDown);
    EXPECT_EQ(trig().Channel, 2);
    EXPECT_EQ((*last("SY", from))[0], 2);
    EXPECT_EQ(lastLevel(from), 750);
    EXPECT_EQ(form->ChannelKey, 2);
    EXPECT_EQ(form->controls.picture("ImageBKey"), 1);
    EXPECT_EQ(form->controls.picture("ImageAKey"), 0);
    EXPECT_EQ(form->controls.picture("ImageB"), 6);
    EXPECT_EQ(form->controls.picture("ImageA"), 0);
    EXPECT_EQ(form->controls.picture("ImageC"), 11);
    EXPECT_EQ(form->SynchroMode, 0);
}

TEST_F(TriggerControlsTest, SlopeClickWhileStoppedChangesOnlyPicturesAndFlags)
{
    ASSERT_TRUE(connect());
    // None first, so the slope click can be seen switching the mode back to automatic.
    click("ImageNone");
    const std::size_t from = mark();
    // While stopped, DownDown sends nothing but sets TrigRFPM 4, slope 2, mode 1 and AutoTrigger,
    // and clears OneTrigRFPM.
    click("ImageDownDown");
    EXPECT_TRUE(commandsSince(from).empty());
    EXPECT_EQ(form->TrigRFPM, 4);
    EXPECT_EQ(trig().Slope, 2);
    EXPECT_EQ(trig().Mode, 1);
    EXPECT_TRUE(form->AutoTrigger);
    EXPECT_FALSE(form->OneTrigRFPM);
    EXPECT_EQ(form->controls.picture("ImageDownDown"), 27);
    EXPECT_EQ(form->controls.picture("ImageUpUp"), 16);
    EXPECT_EQ(form->controls.picture("ImageAuto"), 1);
    EXPECT_EQ(form->controls.picture("ImageNone"), 0);
}

TEST_F(TriggerControlsTest, AutomaticLevelFollowsTheSourceAndTheWatchReplacesDriftedLevels)
{
    ASSERT_TRUE(connect());
    form->Scope.ChannelA.Index = 2; // ±1.0 V
    form->ChMinOffcet[0] = 0.4;     // automatic point 0.6 in level units
    form->ThresholdAuto = true;
    trig().Level = 0.5;
    form->AutoTrigger = false;
    // With the automatic point at 0.6, a level of 0.5 is left alone while 0.4 sets AutoTrigger for
    // replacement after the record.
    form->trigger.watchThreshold();
    EXPECT_FALSE(form->AutoTrigger);
    trig().Level = 0.4;
    form->trigger.watchThreshold();
    EXPECT_TRUE(form->AutoTrigger);

    // The replacement after the record: the level and the slope go out.
    trig().Mode = 1;
    form->TrigRFPM = 3;
    const std::size_t from = mark();
    // SetTrigAuto moves the level to the automatic point, sends it and clears AutoTrigger.
    form->trigger.SetTrigAuto();
    EXPECT_NEAR(trig().Level, 0.6, 1e-12);
    EXPECT_EQ(lastLevel(from), 600);
    EXPECT_FALSE(form->AutoTrigger);

    form->ChMinOffcet[0] = -0.4;
    trig().Level = -0.5;
    form->trigger.watchThreshold();
    // With the negative offset, -0.5 is not treated as drifted.
    EXPECT_FALSE(form->AutoTrigger);
}

TEST_F(TriggerControlsTest, SingleCaptureStopsAcquisitionOnlyWhenTheRecordHoldsTheEvent)
{
    ASSERT_TRUE(connect());
    // A rising step at sample 100 on channel A (±20 V): -5 V, then +5 V.
    auto& trace = form->chart.series[SeriesA];
    trace.clear();
    for (int i = 0; i < 300; ++i)
        trace.add(i, form->chartY(1, i < 100 ? -5.0 : 5.0));
    trig().Mode = 2;
    trig().Slope = 1;
    trig().Level = 0.0;
    form->MidleLine = 0.0;
    // These are the per-channel maxima and minima of the record; only channel A carries the ±5 V
    // step.
    const std::array<double, 4> mx{5, 0, 0, 0}, mn{-5, 0, 0, 0};

    trig().PreTrigger = 10;
    // Only the last call reports the event: there the mode is DISTRIBUTOR_CONVENTIONAL, the
    // pre-trigger is 100 at the step's sample and SynchStatus is 1. That call also sets
    // StopMeasurement, TrigRFPM 1 and keeps mode 2.
    EXPECT_FALSE(form->trigger.SingleSynchro(mx, mn));

    form->Scope.ScopeMode = DISTRIBUTOR_CONVENTIONAL;
    trig().PreTrigger = 100;
    form->SynchStatus = 0;
    EXPECT_FALSE(form->trigger.SingleSynchro(mx, mn));
    EXPECT_FALSE(form->StopMeasurement);
    form->SynchStatus = 1;
    EXPECT_TRUE(form->trigger.SingleSynchro(mx, mn));
    EXPECT_TRUE(form->StopMeasurement);
    EXPECT_EQ(form->TrigRFPM, 1);
    EXPECT_EQ(trig().Mode, 2);
}

TEST_F(TriggerControlsTest, TriggerChangeWhileRunningGoesOutBetweenTwoRecords)
{
    ASSERT_TRUE(connect());
    // Once the channel box is back after the start, a threshold step; two
    // records later, stop.
    int records = 0, sinceChange = -1;
    // Runs after each record. Once the channel box is back from the start's rest, one threshold
    // step only raises the trigger request. Two records later, or after 5000, the callback stops.
    form->buffers.measureRecordEnd = [this, &records, &sinceChange] {
        ++records;
        if (sinceChange < 0 && form->controls.enabled("ChannelBox")) {
            form->trigger.TresPlusClick();
            EXPECT_TRUE(form->requests.raised(Request::SynchroCritical));
            sinceChange = 0;
        } else if ((sinceChange >= 0 && ++sinceChange == 2) || records == 5000) {
            click("ImageStop");
        }
    };
    const std::size_t from = mark();
    click("ImageStart");
    const auto sent = commandsSince(from);
    // The SY of the change follows the last chunk of a record and precedes the
    // next record.
    const auto firstRecord = std::find(sent.begin(), sent.end(), "RM");
    const auto sy = std::find(firstRecord, sent.end(), "SY");
    ASSERT_NE(sy, sent.end()) << ::testing::PrintToString(sent);
    // The SY comes directly after GB, the last chunk of a record.
    EXPECT_EQ(*(sy - 1), "GB") << ::testing::PrintToString(sent);
    EXPECT_NE(std::find(sy, sent.end(), "RM"), sent.end());
    EXPECT_FALSE(form->requests.raised(Request::SynchroCritical));
    // On channel A's ±20 V range one step is 0.2/20 = 0.01, so 0.3 became 0.31.
    EXPECT_NEAR(trig().Level, 0.3 + 0.2 / 20.0, 1e-3);
}

TEST_F(TriggerControlsTest, SendIsDroppedWhileTheChannelsOrTheTimebaseChange)
{
    ASSERT_TRUE(connect());
    form->timebase.TPSChange(); // rests the channel box for 200 ms
    const std::size_t from = mark();
    trig().Level = 0.9;
    // While the channel box rests, the send is dropped rather than deferred: no SY goes out and no
    // request is raised.
    form->trigger.SendSynchronisation(0);
    EXPECT_FALSE(last("SY", from));
    EXPECT_FALSE(form->requests.raised(Request::SynchroCritical));
    EXPECT_DOUBLE_EQ(trig().Level, 0.9); // goes out with the next send
    loop.advance(250);
    // After the rest the same call sends the kept level, 0.9 as 900.
    form->trigger.SendSynchronisation(0);
    EXPECT_EQ(lastLevel(from), 900);
}

} // namespace
} // namespace orv::testing
