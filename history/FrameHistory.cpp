/*
 * Keeps the history ring of stored frames. append stamps the staging frame WaveFormData with the
 * configuration and each channel's display state, then copies it into the slot the run counter
 * names; the slot vector grows on demand and the counter wraps after 999 frames. ArrangeWave
 * rotates a wrapped ring into chronological order, and frames() then exposes slots
 * 0..CurrentWaveFrame for saving. loadFrames replaces the leading slots with frames read from a
 * file.
 */
#include "history/FrameHistory.h"

#include <algorithm>

namespace orv {

namespace {
// Returned by frame() for any index outside the slots, so callers always get a frame with default
// headers and no samples.
const T_WaveForm kEmptyFrame{};
}

void storeDisplayState(TWaveChData& ch, const ChannelDisplay& d)
{
    ch.Invert1 = d.Invert1;
    ch.Invert2 = d.Invert2;
    ch.YShift = d.shift;
    ch.DCOffset = d.DCOffset;
    ch.Bi = d.Bi;
}

FrameHistory::FrameHistory()
{
    // All 1000 slot objects are small without samples; reserving them keeps
    // frames in place while the ring fills.
    slots_.reserve(kWaveFileFrames);
    // Guarantees at least one slot, which frames() relies on because it clamps its length to at
    // least 1.
    ensureSlots(1);
}

void FrameHistory::ensureSlots(int count)
{
    // Slots only ever grow; a request is clamped to 1..1000, so 0 still yields one slot.
    count = std::clamp(count, 1, kWaveFileFrames);
    if (static_cast<int>(slots_.size()) < count)
        slots_.resize(static_cast<std::size_t>(count));
}

void FrameHistory::resetRun()
{
    CurrentWaveFrame = 0;
    LastSavedWaveFrame = 0;
    FrameCounter = 0;
}

FrameHistory::AppendStep FrameHistory::append(const TScope& scope,
                                              const std::array<ChannelDisplay, 4>& display,
                                              bool waveOpened)
{
    AppendStep step;
    // Wrap: after slot 998 is filled the counter reads 999, so the next append resets it to 0,
    // overwrites slot 0 and marks the ring as wrapped via LastSavedWaveFrame = 998.
    if (FrameCounter >= kHistoryFrames || FrameCounter < 0) {
        FrameCounter = 0;
        LastSavedWaveFrame = kWrappedLastSaved;
    }
    // The panel number is reported only until the first wrap.
    if (LastSavedWaveFrame < kWrappedLastSaved)
        step.panelValue = FrameCounter;
    // While a file is shown, the wrap check still runs, but nothing is stored and the counter does
    // not advance.
    if (waveOpened)
        return step;

    WaveFormData.Scope = scope;
    for (int k = 0; k < 4; ++k)
        storeDisplayState(WaveFormData.ch(k), display[k]);
    ensureSlots(FrameCounter + 1);
    slots_[static_cast<std::size_t>(FrameCounter)].assignFrom(WaveFormData);
    CurrentWaveFrame = FrameCounter;
    ++FrameCounter;
    step.stored = true;
    return step;
}

void FrameHistory::ArrangeWave()
{
    // Example: wrapped ring with newest frame at 4: slots 5..998 rotate to the front and 0..4
    // follow, so the newest frame ends at 998. An unwrapped ring (LastSaved 0) skips this.
    if (CurrentWaveFrame < LastSavedWaveFrame && CurrentWaveFrame >= 0 &&
        LastSavedWaveFrame < kWaveFileFrames) {
        // Frames Current+1..LastSaved are the older ones: they move to the
        // front, frames 0..Current follow them.  Moving the slots swaps their
        // storage; nothing is copied.
        ensureSlots(LastSavedWaveFrame + 1);
        auto begin = slots_.begin();
        std::rotate(begin, begin + CurrentWaveFrame + 1, begin + LastSavedWaveFrame + 1);
        CurrentWaveFrame = kWrappedLastSaved;
    }
    CurrentWaveFrame = std::clamp(CurrentWaveFrame, 0, kWaveFileFrames - 1);
    ensureSlots(CurrentWaveFrame + 1);
}

void FrameHistory::loadFrames(std::vector<T_WaveForm>&& frames)
{
    if (frames.empty())
        return;
    // At most 1000 frames are taken; slots past n keep their earlier contents but lie beyond
    // CurrentWaveFrame.
    const int n = std::min(static_cast<int>(frames.size()), kWaveFileFrames);
    ensureSlots(n);
    for (int i = 0; i < n; ++i)
        slots_[static_cast<std::size_t>(i)] = std::move(frames[static_cast<std::size_t>(i)]);
    CurrentWaveFrame = n - 1;
}

const T_WaveForm& FrameHistory::frame(int i) const
{
    if (i < 0 || i >= static_cast<int>(slots_.size()))
        return kEmptyFrame;
    return slots_[static_cast<std::size_t>(i)];
}

std::span<const T_WaveForm> FrameHistory::frames() const
{
    const int n = std::clamp(CurrentWaveFrame + 1, 1, static_cast<int>(slots_.size()));
    return std::span<const T_WaveForm>(slots_.data(), static_cast<std::size_t>(n));
}

std::size_t FrameHistory::sampleBytes() const
{
    std::size_t bytes = 0;
    for (const auto& f : slots_)
        for (int k = 0; k < 4; ++k)
            bytes += f.ch(k).ChData.capacity() * sizeof(double);
    return bytes;
}

} // namespace orv
