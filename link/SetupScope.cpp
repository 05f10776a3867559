// The configuration sequence run when connecting: identify the instrument, read
// its buffer size, send the default configuration and copy back what the
// instrument applied.
#include "link/ScopeLink.h"
#include "link/ScopeTables.h"

namespace orv {

bool ScopeLink::SetupScope(bool defaults, bool fast, TScope& config, TScopeHardware& hardware)
{
    if (!hasIOHandler())
        return false;
    std::uint8_t ErrorType = NoError;

    TScopeHardware hw;
    GetHardware(ErrorType, hw);
    hardware = hw;
    ScopeHardware = hw; // the family of every later command

    int bufferSize = 0;
    if (!GetBufferSize(bufferSize, ErrorType))
        return false;

    const bool seven = isSevenRange(hw.Device);
    std::uint8_t mode;
    std::uint8_t count;
    std::array<TChannelDev, 4> dividers{};
    std::int32_t interval;
    std::int32_t size;
    TSynchronization trigger;
    std::int32_t pretrigger;
    std::int32_t timeLimit;
    if (defaults) {
        mode = UNIVERSAL_SCOPE;
        count = 1;
        for (auto& d : dividers)
            d.ChannelIndex = seven ? 6 : 5; // +-20 V
        constexpr int step = 7;
        if (fast) {
            interval = seven ? ATimePerSampleZefa1[step] : ATimePerSample1[step];
            size = seven ? ABuferSizeZefa1[step] : ABuferSize1[step];
        } else {
            interval = seven ? ATimePerSampleZefaSlow1[step] : ATimePerSampleSlow1[step];
            size = seven ? ABuferSizeZefaSlow1[step] : ABuferSizeSlow1[step];
        }
        trigger.Channel = 1;
        trigger.Slope = 1;
        trigger.Level = 0.3;
        trigger.Mode = 0;
        trigger.PreTrigger = 0;
        trigger.TimeLimit = 0;
        pretrigger = 0;
        timeLimit = 0;
    } else {
        // Not used by the program: send what the caller's record holds.
        mode = config.ScopeMode;
        count = static_cast<std::uint8_t>(GetActiveChannels(config.ActiveChannels));
        for (int k = 0; k < 4; ++k)
            dividers[k].ChannelIndex = static_cast<std::uint8_t>(config.channel(k + 1).Index);
        interval = config.TPS.TimePerSample;
        size = config.BufferSize;
        trigger = config.Trigger;
        pretrigger = config.Trigger.PreTrigger;
        timeLimit = config.TimeLimit;
    }

    if (ErrorType != NoError)
        return false;

    const bool ok = SetMode(mode, ErrorType) && SetActivechannels(count, ErrorType) &&
                    SetChannelDividers(dividers, ErrorType) && SetTimePerSample(interval, ErrorType) &&
                    SetSynchronization(trigger, ErrorType) && SetBufferSize(size, ErrorType) &&
                    SetPreTriger(pretrigger, ErrorType) && SetTimeLimit(timeLimit, ErrorType);

    // Whatever the outcome, the record holds what the instrument confirmed so far.
    config.ScopeMode = mode;
    config.ActiveChannels = count; // a count here; the caller converts it to the code
    config.ChannelA.Index = dividers[0].ChannelIndex;
    config.ChannelB.Index = dividers[1].ChannelIndex;
    config.ChannelC.Index = dividers[2].ChannelIndex;
    config.ChannelD.Index = dividers[3].ChannelIndex;
    config.TPS.TimePerSample = interval;
    config.Trigger = trigger;
    config.BufferSize = size;
    config.Trigger.PreTrigger = pretrigger;
    config.TimeLimit = timeLimit;
    return ok;
}

} // namespace orv
