// One pass of the record loop: take a record, read it in chunks, split and
// convert it, draw the traces, stage it for the history and run the trigger
// follow-ups.
#pragma once

#include "link/ScopeRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

class ScopeForm;

class BufferProcessing {
public:
    explicit BufferProcessing(ScopeForm& form) : f(form) {}

    // Each returns true when a record was drawn (false: dropped or failed).
    bool GetOneBuffer();
    bool GetOneBufferDemo();
    bool GetBufferDemo(int start, int size, std::uint8_t& ErrorType, int& dataLen, std::vector<std::uint8_t>& data);
    bool SetupScopeDemo(bool defaults, TScopeHardware& hardware, TScope& config);

    // Per-sample measurement steps arrive with the measurements; they run here.
    std::function<void(int channel, std::uint8_t raw, double value)> measureSample;
    std::function<void(int channel)> measureChannelStart;
    std::function<void(int channel)> measureChannelEnd;
    std::function<void()> measureRunStart;
    std::function<void()> measureRecordEnd;
    // The demo source's measurement texts of a channel that is not processed are emptied.
    std::function<void(int channel)> measureChannelEmpty;
    // The demo generator: fills `size` bytes in the instrument's record format.
    std::function<bool(int size, std::vector<std::uint8_t>& data)> demoSource;

    // Sample counts and staged values of the last processed record, per channel.
    std::array<int, 4> sampleCount{};

private:
    // Everything after the record has been received (shared by both sources).
    bool processRecord(const std::vector<std::uint8_t>& record, int received, bool demo);
    void paceDemoRecord();
    std::uint64_t lastDemoRecord_ = 0;
    std::vector<std::uint8_t> record_;
    std::vector<std::uint8_t> chunk_;
    ScopeForm& f;
};

} // namespace orv
