// The timebase, range and channel controls of a window logic connected to the
// instrument simulator over loopback TCP, on the virtual clock.
#include "tests/acquisition/ScopeFormFixture.h"

#include "link/AnsiText.h"
#include "link/ScopeTables.h"

#include <optional>

namespace orv::testing {
namespace {

// Folds a command's parameter bytes into one number, most significant byte first. For example,
// {19, 137} gives 19*256 + 137 = 5001, and no bytes give 0.
std::int64_t bigEndian(const std::vector<std::uint8_t>& p)
{
    std::int64_t v = 0;
    for (std::uint8_t b : p)
        v = v * 256 + b;
    return v;
}

// Adds helpers that connect with a chosen instrument and read back the parameters of the commands
// the simulator logged.
class TimebaseControlsTest : public ScopeFormFixture {
protected:
    // Devices 132 and 131 give the table families checked below. 132 gives SS 200 / SB 5001 at
    // step 7, and 131 gives SS 2 / SB 2008, as the seven- and six-range rules predict. Returns
    // true only when the link came up and the channel box is enabled again.
    bool connect(std::uint8_t device = 132)
    {
        sim::SimOptions options;
        options.instrument.device = device;
        if (!connectToSimulator(options))
            return false;
        loop.advance(300); // the channel box comes back 200 ms after the last change
        return form->controls.enabled("ChannelBox");
    }
    // This is the index the next logged command will get. Pass it as `from` so that only what one
    // test step sent is seen.
    std::size_t mark() const { return sim->received().size(); }
    // Parameters of the last command `code` received since `from`.
    std::optional<std::vector<std::uint8_t>> last(const char* code, std::size_t from) const
    {
        const auto& all = sim->received();
        // Scans backwards so the most recent match wins. The loop stops at `from`, so commands
        // logged before the mark are never returned.
        for (std::size_t i = all.size(); i > from; --i)
            if (all[i - 1].code == code)
                return all[i - 1].params;
        return std::nullopt;
    }
    std::int64_t lastValue(const char* code, std::size_t from) const
    {
        const auto p = last(code, from);
        // -1 marks a command that was not sent at all.
        return p ? bigEndian(*p) : -1;
    }
    // The simulator's faults can be changed while it runs.
    sim::FaultSettings& faults() { return const_cast<sim::SimOptions&>(sim->options()).faults; }
    TScope& scope() { return form->Scope; }
};

TEST_F(TimebaseControlsTest, TimebaseChangeSendsTheTablesOfTheSevenRangeFamily)
{
    // Each case sets the channel code, speed, double-buffer factor and step directly on the scope,
    // then calls TPSChange. It then checks the SB/SS/ST parameters that went out and the fields
    // derived from them.
    ASSERT_TRUE(connect(132));
    struct Case {
        const char* what;
        std::uint8_t channelCode;
        bool fast;
        std::uint8_t db;
        int step;
        std::int64_t interval, size;
        const char* text;
    };
    const Case cases[] = {
        {"one channel, fast, 1ms", 0, true, 1, 7, 200, 5001, "1ms"},
        {"one channel, fast, 500ms", 0, true, 1, 15, 540000, 927, "500ms"},
        {"two channels, high resolution, DB", 1, false, 2, 9, 500, 20002, "5ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scope().ActiveChannels = c.channelCode;
        scope().TPS.Fast = c.fast;
        scope().TPS.DoubleBuffer = c.db;
        scope().TPS.TPSIndex = c.step;
        const std::size_t from = mark();
        form->timebase.TPSChange();

        const auto sent = commandsSince(from);
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3),
                  (std::vector<std::string>{"SB", "SS", "ST"}));
        EXPECT_EQ(lastValue("SB", from), c.size);
        EXPECT_EQ(lastValue("SS", from), c.interval);
        // ST carries the step's CTimePerSampleR entry doubled and then scaled by the double-buffer
        // factor, so the DB case sends four times the table value.
        EXPECT_EQ(lastValue("ST", from), CTimePerSampleR[static_cast<std::size_t>(c.step)] * 2 * c.db);
        EXPECT_EQ(scope().BufferSize, c.size);
        // Channel code 0 keeps the whole record per channel. Code 1 in the third case halves it:
        // 20002 gives 10001.
        EXPECT_EQ(form->disp.Ch1MaxData, c.size / (c.channelCode == 0 ? 1 : 2));
        // SIZValue follows the record size but is capped at 1400: 927 stays 927, while 5001 and
        // 20002 become 1400.
        EXPECT_EQ(form->SIZValue, std::min<int>(static_cast<int>(c.size), 1400));
        EXPECT_EQ(form->controls.caption("TPSText"), c.text);
        EXPECT_EQ(orv::text(scope().TPS.TPSText), c.text);
        EXPECT_EQ(form->controls.caption("TimeTypeText"), "Lab Scope");
        // After an accepted change, the copy of the last accepted configuration matches the live
        // one.
        EXPECT_TRUE(form->OldScope == form->Scope);
        EXPECT_TRUE(form->TPSFlag);
        EXPECT_FALSE(form->TPSChangeGo);
        EXPECT_TRUE(form->Timer6->enabled());
        // The channel box rests 200 ms after the change.
        EXPECT_FALSE(form->controls.enabled("ChannelBox"));
        // 250 ms runs past the 200 ms rest, after which the box is enabled and Timer9 has stopped.
        loop.advance(250);
        EXPECT_TRUE(form->controls.enabled("ChannelBox"));
        EXPECT_FALSE(form->Timer9->enabled());
    }
}

TEST_F(TimebaseControlsTest, TimebaseChangeOnTheSixRangeFamilyAndInTheUninterruptedMode)
{
    ASSERT_TRUE(connect(131));
    scope().ActiveChannels = 2;
    scope().TPS.TPSIndex = 7;
    std::size_t from = mark();
    form->timebase.TPSChange();
    EXPECT_EQ(lastValue("SS", from), 2);
    EXPECT_EQ(lastValue("SB", from), 2008); // (501 + 1) x 4
    // Channel code 2 splits 2008 into four channels of 502.
    EXPECT_EQ(form->disp.Ch1MaxData, 502);
    loop.advance(250);

    // In the uninterrupted mode the record is four samples whatever the step. SS stays at the
    // six-range value 2.
    scope().ScopeMode = CONTINUOUS;
    scope().TPS.TPSIndex = 4;
    from = mark();
    form->timebase.TPSChange();
    EXPECT_EQ(lastValue("SS", from), 2);
    EXPECT_EQ(lastValue("SB", from), 4);
    EXPECT_EQ(form->controls.caption("TPSText"), "10s");
    EXPECT_EQ(form->controls.caption("TimeTypeText"), "Uninterrupted");
    // The uninterrupted change also sets Meas1Max to 300.
    EXPECT_EQ(form->Meas1Max, 300);
}

TEST_F(TimebaseControlsTest, RefusedIntervalKeepsTheTextsButRescalesThePreTrigger)
{
    ASSERT_TRUE(connect());
    form->PreTriggerProc = 0.1;
    scope().TPS.TPSIndex = 8; // 4001 samples
    // The simulator answers every SS with EP, so the interval is refused and no ST follows it.
    faults().failCommand["SS"] = "EP";
    const std::size_t from = mark();
    form->timebase.TPSChange();
    EXPECT_FALSE(last("ST", from));
    // The caption keeps the text it had before the refused step, not the text for step 8.
    EXPECT_EQ(form->controls.caption("TPSText"), "1ms");
    // The pre-trigger is rescaled anyway: 10 % of the 4001-sample record becomes 400, which also
    // goes out as SP.
    EXPECT_EQ(scope().Trigger.PreTrigger, 400);
    EXPECT_EQ(lastValue("SP", from), 400);
    // After the refusal Timer9 is left running and TPSChangeGo is reset.
    EXPECT_TRUE(form->Timer9->enabled());
    EXPECT_FALSE(form->TPSChangeGo);
}

TEST_F(TimebaseControlsTest, TimeButtonsRefuseAndSkipStepsByMode)
{
    ASSERT_TRUE(connect(131));
    scope().TPS.TPSIndex = 1;
    std::size_t from = mark();
    // In the lab-scope mode on the six-range family, step 1 cannot go lower. Nothing is sent, and
    // the button does not show its pressed picture.
    form->timebase.controlEvent("ImageTimeMinus", ControlEvent::MouseDown);
    EXPECT_EQ(scope().TPS.TPSIndex, 1);
    EXPECT_TRUE(commandsSince(from).empty());
    EXPECT_EQ(form->controls.picture("ImageTimeMinus"), 0);

    scope().ScopeMode = CONTINUOUS;
    // The uninterrupted mode allows step 0 even here. The press shows picture 1 and sends a
    // four-sample SB, and MouseUp restores picture 0.
    form->timebase.controlEvent("ImageTimeMinus", ControlEvent::MouseDown);
    EXPECT_EQ(form->controls.picture("ImageTimeMinus"), 1);
    EXPECT_EQ(scope().TPS.TPSIndex, 0);
    EXPECT_EQ(form->controls.caption("TPSText"), "2s");
    EXPECT_EQ(lastValue("SB", from), 4);
    form->timebase.controlEvent("ImageTimeMinus", ControlEvent::MouseUp);
    EXPECT_EQ(form->controls.picture("ImageTimeMinus"), 0);
    loop.advance(250);

    scope().TPS.TPSIndex = 4;
    // From step 4 in the uninterrupted mode the plus step jumps straight to 14, and TPSInc reports
    // 9 for that jump.
    form->timebase.TimePlus();
    EXPECT_EQ(scope().TPS.TPSIndex, 14);
    EXPECT_EQ(form->controls.caption("TPSText"), "30s");
    EXPECT_EQ(orv::text(scope().TPS.TPSText), "30s");
    EXPECT_EQ(form->TPSInc, 9);
    loop.advance(250);

    // Ignition: 8..11, with the distributor tables.
    scope().ScopeMode = DISTRIBUTOR_DI;
    scope().TPS.TPSIndex = 8;
    // Five plus steps from 8 stop at 11, the top of the ignition band, with the 250 ms rest
    // between steps.
    for (int i = 0; i < 5; ++i) {
        form->timebase.TimePlus();
        loop.advance(250);
        EXPECT_LE(scope().TPS.TPSIndex, 11);
    }
    EXPECT_EQ(scope().TPS.TPSIndex, 11);
    from = mark();
    for (int i = 0; i < 5; ++i) {
        form->timebase.TimeMinus();
        loop.advance(250);
        EXPECT_GE(scope().TPS.TPSIndex, 8);
    }
    EXPECT_EQ(scope().TPS.TPSIndex, 8);
    EXPECT_EQ(lastValue("SS", from), 4);    // ATimePerSampleDistr[8]
    EXPECT_EQ(lastValue("SB", from), 2000); // not multiplied by the channels
}

TEST_F(TimebaseControlsTest, SpeedChoiceWhileStoppedOnlyChangesTheFlag)
{
    ASSERT_TRUE(connect());
    const std::size_t from = mark();
    // While stopped, the slow choice only flips the flag and the pictures. Nothing is sent and no
    // timebase request is raised.
    click("ImageSlow");
    EXPECT_FALSE(scope().TPS.Fast);
    EXPECT_EQ(form->controls.picture("ImageFast"), 0);
    EXPECT_EQ(form->controls.picture("ImageSlow"), 4);
    EXPECT_TRUE(commandsSince(from).empty());
    EXPECT_FALSE(form->requests.raised(Request::TPSChangeCritical));

    // The next timebase change takes the high-resolution tables.
    form->timebase.TimePlus(); // step 8
    EXPECT_EQ(lastValue("SS", from), 100);   // ATimePerSampleZefaSlow1[8]
    EXPECT_EQ(lastValue("SB", from), 20001);
    loop.advance(250);
    click("ImageFast");
    EXPECT_TRUE(scope().TPS.Fast);
    EXPECT_EQ(form->controls.picture("ImageFast"), 1);
    EXPECT_EQ(form->controls.picture("ImageSlow"), 3);
}

TEST_F(TimebaseControlsTest, SpeedChoiceWhileRunningGoesOutBetweenRecords)
{
    ASSERT_TRUE(connect());
    // Two records, the change, then two records with the new tables.  The
    // start of acquisition rests the channel box for 200 ms; a change in that
    // time goes out once it is back.
    int records = 0, withNewTables = 0;
    // Runs after each complete record. At the second record it picks the slow speed, which while
    // running only raises the timebase request. Once two records carry the 20001-sample size it
    // stops acquisition; 5000 records is the upper bound if that never happens.
    form->buffers.measureRecordEnd = [this, &records, &withNewTables] {
        if (++records == 2) {
            form->timebase.PanelSlowClick();
            EXPECT_TRUE(form->requests.raised(Request::TPSChangeCritical));
        }
        if ((scope().BufferSize == 20001 && ++withNewTables == 2) || records == 5000)
            click("ImageStop");
    };
    const std::size_t from = mark();
    // When the click returns, the record callback has already stopped acquisition, so Starting is
    // false and the log is complete.
    click("ImageStart");
    EXPECT_FALSE(form->Starting);
    EXPECT_EQ(lastValue("SS", from), 50); // ATimePerSampleZefaSlow1[7]
    EXPECT_EQ(scope().BufferSize, 20001);
    // The interval went out between two records: after the last chunk of one
    // record and before the next record was asked for.
    const auto sent = commandsSince(from);
    // The search starts at the first RM so that an SS sent during start-up, before any record,
    // does not count.
    const auto firstRecord = std::find(sent.begin(), sent.end(), "RM");
    const auto ss = std::find(firstRecord, sent.end(), "SS");
    ASSERT_NE(ss, sent.end()) << ::testing::PrintToString(sent);
    EXPECT_EQ(*(ss - 2), "GB") << ::testing::PrintToString(sent); // SB, SS
    // Another RM after the SS shows that recording carried on with the new tables.
    EXPECT_NE(std::find(ss, sent.end(), "RM"), sent.end());
}

TEST_F(TimebaseControlsTest, DoubleBufferLabelTogglesTheRecordLengthInTheLabScopeOnly)
{
    ASSERT_TRUE(connect());
    std::size_t from = mark();
    // In the lab-scope mode each click toggles DoubleBuffer between 1 and 2 and the font between
    // black and grey. Each click also reissues the timebase commands: here SB is 10001 and ST is
    // 4000.
    click("TimeDB");
    EXPECT_EQ(scope().TPS.DoubleBuffer, 2);
    EXPECT_EQ(form->controls["TimeDB"].fontColor, 0x000000u);
    EXPECT_TRUE(form->TPSFlagDB);
    EXPECT_EQ(lastValue("SB", from), 10001);
    EXPECT_EQ(lastValue("ST", from), 4000);
    loop.advance(250);
    click("TimeDB");
    EXPECT_EQ(scope().TPS.DoubleBuffer, 1);
    EXPECT_EQ(form->controls["TimeDB"].fontColor, 0x808080u);
    loop.advance(250);

    // In the uninterrupted mode the label does nothing: the factor stays 1 and no command goes
    // out.
    scope().ScopeMode = CONTINUOUS;
    from = mark();
    click("TimeDB");
    EXPECT_EQ(scope().TPS.DoubleBuffer, 1);
    EXPECT_TRUE(commandsSince(from).empty());
}

TEST_F(TimebaseControlsTest, RangeButtonsStepThroughTheListAndSendTheRanges)
{
    ASSERT_TRUE(connect());
    // Lowest range: nothing happens.
    setText(scope().ChannelB.ValueText, "\u00b10.2V");
    scope().ChannelB.Index = 0;
    std::size_t from = mark();
    // Index 0 is the bottom of the list. The press is refused without a command and without the
    // pressed picture.
    form->timebase.controlEvent("ImageBMinus", ControlEvent::MouseDown);
    EXPECT_EQ(scope().ChannelB.Index, 0);
    EXPECT_TRUE(commandsSince(from).empty());
    EXPECT_EQ(form->controls.picture("ImageBMinus"), 0);

    // A text that is not in the list cannot be stepped either.
    setText(scope().ChannelC.ValueText, "\u00b13.0V");
    form->timebase.ChPlus(3);
    EXPECT_TRUE(commandsSince(from).empty());
    setText(scope().ChannelC.ValueText, "\u00b120.0V");
    scope().ChannelC.Index = 6;

    // ±20 V -> ±10 V on channel A; the instrument numbers skip its range 4.
    form->timebase.controlEvent("ImageAMinus", ControlEvent::MouseDown);
    EXPECT_EQ(form->controls.picture("ImageAMinus"), 1);
    EXPECT_EQ(scope().ChannelA.Index, 5);
    EXPECT_EQ(orv::text(scope().ChannelA.ValueText), "\u00b110.0V");
    EXPECT_EQ(form->controls.caption("ChD1Text"), "\u00b110.0V");
    ASSERT_TRUE(last("SD", from));
    // SD carries one instrument number per channel, A to D. Because the numbering skips 4, A's
    // index 5 becomes 6 and C's and D's index 6 become 7, while B's index 0 stays 0.
    EXPECT_EQ(*last("SD", from), (std::vector<std::uint8_t>{6, 0, 7, 7}));
    // Entry 1 is channel A and now holds the adopted ±10 V.
    EXPECT_DOUBLE_EQ(form->link.CurrentchannelDividers[1].ChannelValue, 10.0);
    EXPECT_TRUE(form->ChDivFlag);
    EXPECT_FALSE(form->SetChDCritical);
    EXPECT_TRUE(form->OldScope == form->Scope);
    loop.advance(250);

    // In a distributor mode channel A's range goes to all four channels.
    scope().ScopeMode = DISTRIBUTOR_DIS;
    from = mark();
    // In the distributor mode, ChMinus(1) moves all four channels from index 5 to 4. SD carries 5
    // for each channel, since the numbering skips 4.
    form->timebase.ChMinus(1);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(scope().channel(k).Index, 4) << k;
        EXPECT_EQ(form->controls.caption("ChD" + std::to_string(k) + "Text"), "\u00b15.0V") << k;
    }
    EXPECT_EQ(*last("SD", from), (std::vector<std::uint8_t>{5, 5, 5, 5}));
}

TEST_F(TimebaseControlsTest, RefusedRangesAreTriedThreeTimesAndNothingIsAdopted)
{
    ASSERT_TRUE(connect());
    // Every SD is answered with EP.
    faults().failCommand["SD"] = "EP";
    form->ChDivFlag = false;
    const std::size_t from = mark();
    const std::uint64_t t0 = loop.tickCount();
    form->timebase.ChMinus(2);
    int attempts = 0;
    for (const auto& code : commandsSince(from))
        attempts += code == "SD";
    // The call makes exactly three SD attempts and then gives up. Neither the flags nor the
    // dividers take the refused range.
    EXPECT_EQ(attempts, 3);
    EXPECT_GE(loop.tickCount() - t0, 300u); // 100 ms after each refusal
    EXPECT_FALSE(form->SetChDCritical);
    EXPECT_FALSE(form->ChDivFlag);
    EXPECT_FALSE(form->Timer9->enabled());
    // Entry 2, channel B, keeps the ±20 V it had before the refused step.
    EXPECT_DOUBLE_EQ(form->link.CurrentchannelDividers[2].ChannelValue, 20.0);
    loop.advance(500);
    EXPECT_FALSE(form->controls.enabled("ChannelBox")); // until the next change starts Timer9
    EXPECT_TRUE(form->Timer6->enabled());
}

TEST_F(TimebaseControlsTest, UncheckingTheTriggerChannelMovesTheSourceToTheLowestChannelOn)
{
    ASSERT_TRUE(connect());
    std::size_t from = mark();
    // Each check click is followed by 250 ms so that the channel box, rested by the previous
    // change, is back before the next click. With C and D on, ActiveChannels is 2 and SC carries
    // 4.
    click("ImageCCheck");
    loop.advance(250);
    click("ImageDCheck");
    loop.advance(250);
    EXPECT_EQ(scope().ActiveChannels, 2);
    EXPECT_EQ(lastValue("SC", from), 4);
    EXPECT_EQ(form->controls.picture("ImageCCheck"), 1);
    EXPECT_EQ(form->controls["PanelCColor"].color, defaultChannelColor(3));
    EXPECT_TRUE(scope().ChannelC.Active);
    // Channel C becomes the trigger source, so unchecking it below has to move the source.
    form->trigger.Syn(3);
    EXPECT_EQ(scope().Trigger.Channel, 3);
    loop.advance(250);

    from = mark();
    click("ImageCCheck");
    // Unchecking the source moves the trigger to channel A, the lowest channel still on. An SY
    // goes out with channel 1 as its first byte.
    EXPECT_EQ(scope().Trigger.Channel, 1);
    EXPECT_FALSE(form->Synch[2]);
    EXPECT_FALSE(scope().ChannelC.Active);
    EXPECT_EQ(form->controls.picture("ImageCCheck"), 0);
    EXPECT_EQ(form->controls["PanelCColor"].color, kButtonFaceColor);
    EXPECT_EQ(form->controls.picture("ImageA"), 2);  // selected
    EXPECT_EQ(form->controls.picture("ImageC"), 11); // disabled
    EXPECT_EQ(form->ChannelKey, 1);
    EXPECT_EQ(scope().ActiveChannels, 2); // D is still on
    ASSERT_TRUE(last("SY", from));
    EXPECT_EQ((*last("SY", from))[0], 1);
    EXPECT_TRUE(form->ChannelChange);
    loop.advance(250);

    // Channel A alone cannot be switched off.
    click("ImageDCheck");
    loop.advance(250);
    // With D off as well, only A remains: ActiveChannels drops to 0 and SC carries 1.
    EXPECT_EQ(scope().ActiveChannels, 0);
    EXPECT_EQ(lastValue("SC", from), 1);
    click("ImageACheck");
    EXPECT_TRUE(form->chChecked(1));
    EXPECT_TRUE(scope().ChannelA.Active);
}

TEST_F(TimebaseControlsTest, RangeTextShowsTheProbeScaledFullScale)
{
    ASSERT_TRUE(connect());
    TChannel& a = scope().ChannelA;
    a.ChannelType.Factor = 200;
    setText(a.ChannelType.Dimension, "V");
    setText(a.ChannelType.ProbeCaption, "1:200");
    a.Index = 6;
    a.Bipolar = true;
    a.AC = false;
    a.Invert = true;
    // Index 6 is the ±20 V range, and probe factor 200 makes the full scale 4000 V. This is the
    // same value rangeText(true, 20.0, 200.0, "V") gives in the rules test.
    form->timebase.SetChDText(1);
    EXPECT_EQ(form->controls.caption("ChD1Text"), "\u00b14000V");
    EXPECT_EQ(form->controls.caption("ChATypeText"), "1:200");
    // With AC off, the coupling caption reads ZBL with its hint. Invert on shows the invert label
    // in black, and off shows it in grey.
    EXPECT_EQ(form->controls.caption("ChAACText"), "ZBL");
    EXPECT_EQ(form->controls.hint("ChAACText"), "ZBL - Offset above the Zero");
    EXPECT_EQ(form->controls["ChAInvText"].fontColor, 0x000000u);
    a.Bipolar = false;
    a.Invert = false;
    form->timebase.SetChDText(1);
    // Without Bipolar the text drops the ± sign and the bipolar label turns grey.
    EXPECT_EQ(form->controls.caption("ChD1Text"), "4000V");
    EXPECT_EQ(form->controls["ChAInvText"].fontColor, 0x808080u);
    EXPECT_EQ(form->controls["ChABiText"].fontColor, 0x808080u);
}

TEST_F(TimebaseControlsTest, EveryInstrumentActionWaitsForTheTransactionInFlight)
{
    ASSERT_TRUE(connect());
    const std::size_t from = mark();
    // Critical marks a transaction in flight. Each send below must only raise its request instead
    // of writing to the link.
    form->link.Critical = true;
    form->timebase.TPSChange();
    form->timebase.SetChDiv();
    form->timebase.SetActive();
    form->trigger.SendSynchronisation(1);
    form->trigger.SendPreTriger();
    EXPECT_TRUE(commandsSince(from).empty());
    for (Request r : {Request::TPSChangeCritical, Request::DividersCritical, Request::Active_ChanlesChangeCritical,
                      Request::SynchroCritical, Request::PreTrigerCritical})
        EXPECT_TRUE(form->requests.raised(r)) << requestName(r);
    // While deferring, SendSynchronisation still records the mode it was asked for.
    EXPECT_EQ(form->SynchroMode, 1);

    // The keep-alive's idle service sends them once the transaction is over;
    // the ranges wait for the channel box, which the timebase change disabled.
    form->link.Critical = false;
    form->requests.service(Servicer::Idle);
    EXPECT_TRUE(form->requests.raised(Request::DividersCritical));
    // 1500 ms lets the rest run out and the idle service send the ranges. After that no request
    // remains raised.
    loop.advance(1500);
    const auto sent = commandsSince(from);
    for (const char* code : {"SS", "SD", "SC", "SP"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), code), sent.end()) << code;
    EXPECT_FALSE(form->requests.anyRaised());
}

TEST_F(TimebaseControlsTest, AppliedConfigurationSetsChannelsTimebaseAndRanges)
{
    ASSERT_TRUE(connect());
    TScope config = form->Scope;
    config.ActiveChannels = 1;
    config.ChannelB.Active = true;
    config.ChannelB.Index = 3;
    setText(config.ChannelB.ValueText, "\u00b12.0V");
    config.TPS.TPSIndex = 9;
    const std::size_t from = mark();
    // SetScope applies a whole configuration. Mode, pre-trigger, timebase and ranges each go out
    // as a command.
    form->timebase.SetScope(config, 0);

    const auto sent = commandsSince(from);
    for (const char* code : {"SM", "SP", "SB", "SS", "ST", "SD"})
        EXPECT_NE(std::find(sent.begin(), sent.end(), code), sent.end()) << code;
    EXPECT_EQ(lastValue("SB", from), 10002); // two channels of 5001 at 5 ms
    EXPECT_TRUE(form->chChecked(2));
    EXPECT_EQ(form->controls.picture("ImageBCheck"), 1);
    EXPECT_EQ(form->controls["PanelBColor"].color, defaultChannelColor(2));
    EXPECT_EQ(scope().ChannelB.Index, 3);
    EXPECT_EQ(scope().TPS.TPSIndex, 9);
    // SD's second byte is B's instrument number. Index 3 lies below the skipped 4, so it is sent
    // unchanged.
    EXPECT_EQ((*last("SD", from))[1], 3);
    EXPECT_TRUE(form->Timer6->enabled());
}

TEST_F(TimebaseControlsTest, ChannelBoxEnableSwitchesTheBoxesAndPictures)
{
    ASSERT_TRUE(connect());
    // Disabling turns off the channel, time and action controls and gives the start picture the
    // default cursor.
    form->timebase.ChanelBoxEnable(false);
    for (const char* c : {"ChABox", "ChDBox", "TimeBox", "ImageFast", "ImageStart", "ImagePrint"})
        EXPECT_FALSE(form->controls.enabled(c)) << c;
    EXPECT_EQ(form->controls["ImageStart"].cursor, Cursor::Default);
    // ChannelBox is switched off by hand to show that enabling also brings it back.
    form->controls.setEnabled("ChannelBox", false);
    form->timebase.ChanelBoxEnable(true);
    for (const char* c : {"ChABox", "ChDBox", "TimeBox", "ImageFast", "ImageStart", "ImagePrint", "ChannelBox"})
        EXPECT_TRUE(form->controls.enabled(c)) << c;
    EXPECT_EQ(form->controls["ImageOpen"].cursor, Cursor::Hand);
}

TEST_F(TimebaseControlsTest, DemoSourceTakesEverySettingWithoutTraffic)
{
    // No simulator is started and demo mode is on, so sim stays null. The checks below see only
    // the form's own state.
    createForm(9, /*demo=*/true);
    ASSERT_TRUE(loop.runUntil([this] { return form->ScopeConnected; }, 20000));
    loop.advance(300);
    ASSERT_TRUE(form->DemoMode);

    scope().TPS.TPSIndex = 9;
    form->timebase.TPSChange();
    EXPECT_EQ(form->controls.caption("TPSText"), "5ms");
    EXPECT_EQ(scope().BufferSize, 5001);
    EXPECT_EQ(form->disp.Ch1MaxData, 5001);
    loop.advance(250);

    // Ranges: the family's values are taken as confirmed.
    form->timebase.ChMinus(1);
    EXPECT_EQ(orv::text(scope().ChannelA.ValueText), "\u00b110.0V");
    EXPECT_DOUBLE_EQ(form->link.CurrentchannelDividers[1].ChannelValue, 10.0);
    EXPECT_TRUE(form->ChDivFlag);
    loop.advance(250);

    // No double-length records from the demo source.
    click("TimeDB");
    EXPECT_EQ(scope().TPS.DoubleBuffer, 1);
    EXPECT_EQ(form->controls["TimeDB"].fontColor, 0x808080u);
    loop.advance(250);

    // Trigger settings count as accepted.
    scope().Trigger.Level = 0.75;
    form->trigger.SendSynchronisation(0);
    EXPECT_EQ(form->controls.caption("ThresholdText"), "5.00V"); // ±10 V range
    EXPECT_TRUE(form->OldScope.Trigger == scope().Trigger);
    scope().Trigger.PreTrigger = 6000;
    form->trigger.SendPreTriger();
    // 6000 is clamped to 4500, 90 % of the record, and PreTriggerProc becomes 0.9 even though no
    // instrument answered.
    EXPECT_EQ(scope().Trigger.PreTrigger, 4500);
    EXPECT_DOUBLE_EQ(form->PreTriggerProc, 0.9);
}

} // namespace
} // namespace orv::testing
