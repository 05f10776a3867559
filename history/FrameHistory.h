// The history ring: every screen the acquisition delivers is stored with the
// configuration and the per-channel display state in force, up to 999 frames
// (indices 0..998; slot 999 is only reached by a loaded file).
//
// Memory follows what is stored: a slot holds the configuration, the four
// channel headers and only the samples that were written.  A slot that is
// reused for a frame of the same size keeps its storage, so appending in a
// steady run does not allocate.
#pragma once

#include "display/DisplayState.h"
#include "history/WaveRecords.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace orv {

inline constexpr int kHistoryFrames = 999;  // frames the ring keeps (0..998)
inline constexpr int kWrappedLastSaved = 998;

class FrameHistory {
public:
    FrameHistory();

    // Staging frame: the buffer processing writes each channel's samples into
    // WaveFormData.ChXData (setSample or ChData directly).
    T_WaveForm WaveFormData;

    // Index of the newest stored frame (the highest index the user can reach).
    int CurrentWaveFrame = 0;
    // 0 until the ring has wrapped, 998 afterwards.
    int LastSavedWaveFrame = 0;
    // The frame counter of the acquisition run: the slot the next frame goes to.
    int FrameCounter = 0;

    // Start of an acquisition run: CurrentWaveFrame, LastSavedWaveFrame and the
    // counter start again from 0.
    void resetRun();
    // The continuous mode's restart after a timebase or range change: only the
    // counter starts again from 0.
    void restartCounter() { FrameCounter = 0; }

    // What one hand-off did.
    struct AppendStep {
        std::optional<int> panelValue; // the number the counter panel shows, if it is updated
        bool stored = false;           // false while a waveform file is shown
    };
    // One hand-off after a record (or a complete roll screen): wrap the counter
    // after 999 frames, report the counter for the panel while the ring has
    // not wrapped, and unless a file is shown store the staging frame with
    // `scope` and the channels' display state into slot [counter].
    AppendStep append(const TScope& scope, const std::array<ChannelDisplay, 4>& display,
                      bool waveOpened);

    // Puts the ring into chronological order: index 0 the oldest frame,
    // CurrentWaveFrame the newest (998 after a wrap).
    void ArrangeWave();

    // Replaces the history with frames read from a file: CurrentWaveFrame :=
    // MaxWaveForm and frames 0..MaxWaveForm go into the ring (at most 1000).
    void loadFrames(std::vector<T_WaveForm>&& frames);
    void loadFrames(TWaveForm&& file) { loadFrames(std::move(file.WaveForms)); }

    // Frame i of the ring; a slot that was never written reads as an empty frame.
    const T_WaveForm& frame(int i) const;
    // Number of slots that hold a frame (grows up to 999, or 1000 from a file).
    int slotCount() const { return static_cast<int>(slots_.size()); }
    // Frames 0..CurrentWaveFrame in ring order (what a save writes).
    std::span<const T_WaveForm> frames() const;

    // Bytes held by the ring's sample storage (capacity), for memory figures.
    std::size_t sampleBytes() const;

private:
    void ensureSlots(int count);
    std::vector<T_WaveForm> slots_;
};

// The channel display state as a frame stores it.
void storeDisplayState(TWaveChData& ch, const ChannelDisplay& d);

} // namespace orv
