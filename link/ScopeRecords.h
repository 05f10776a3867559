// The records that describe one complete instrument configuration.  TScope is
// stored byte for byte in every history frame and waveform file, so each record
// has an explicit little-endian codec (ScopeCodec.h) rather than a memory image.
#pragma once

#include "link/ShortString.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orv {

// Scope modes (TScope::ScopeMode).
inline constexpr std::uint8_t UNIVERSAL_SCOPE = 0;
inline constexpr std::uint8_t DISTRIBUTOR_CONVENTIONAL = 1;
inline constexpr std::uint8_t DISTRIBUTOR_DIS = 2;
inline constexpr std::uint8_t DISTRIBUTOR_DI = 3;
inline constexpr std::uint8_t CONTINUOUS = 4;

inline bool isDistributorMode(std::uint8_t mode) { return mode >= 1 && mode <= 3; }

struct TScopeHardware { // 7 bytes
    std::uint8_t Hardware = 0;
    std::uint8_t Device = 0;
    std::uint8_t Major = 0;
    std::uint8_t Minor = 0;
    std::uint8_t fwClass = 0;
    std::uint8_t WiFi = 0;
    std::uint8_t Func = 0;
    bool operator==(const TScopeHardware&) const = default;
};

struct TChannelDev { // 16 bytes
    std::uint8_t ChannelIndex = 0;
    double ChannelValue = 0.0;
    bool operator==(const TChannelDev&) const = default;
};

struct TSynchronization { // 32 bytes
    std::uint8_t Channel = 1;  // 1..4 = A..D
    std::uint8_t Slope = 0;    // 0 none, 1 rising, 2 falling
    double Level = 0.0;        // 1.5 x volts / full scale of the source's range
    std::uint8_t Mode = 0;     // 0 none, 1 auto, 2 single
    std::int32_t PreTrigger = 0;
    std::int32_t TimeLimit = 0;
    bool operator==(const TSynchronization&) const = default;
};

struct TTPS { // 80 bytes
    ShortString<64> TPSText;
    std::int32_t TPSIndex = 0;
    std::int32_t TimePerSample = 0;
    bool Fast = true;
    std::uint8_t DoubleBuffer = 1;
    bool operator==(const TTPS&) const = default;
};

struct TChannelType { // 176 bytes
    ShortString<64> Name;
    ShortString<64> InternalName;
    std::uint8_t ProbeType = 0;
    std::int32_t ProbeIndex = 0;
    ShortString<12> ProbeCaption;
    double Factor = 1.0;
    double Offset = 0.0;
    ShortString<4> Dimension;
    bool operator==(const TChannelType&) const = default;
};

struct TChannel { // 264 bytes
    bool Active = false;
    TChannelType ChannelType;
    ShortString<64> ValueText;
    std::int32_t Index = 0;
    bool AC = true;
    bool Invert = false;
    bool Bipolar = true;
    bool operator==(const TChannel&) const = default;
};

struct TMoreData { // 128 bytes
    std::uint8_t AutomotiveMode = 99;
    std::uint8_t Activechannels = 0;
    std::array<TChannelDev, 4> ChannelDividers{}; // [1..4] in the record
    std::int32_t AutomotiveComboIndex = -1;
    TSynchronization Synchro;
    std::int32_t BufferSize = 0;
    std::int32_t PreTiger = 0;
    std::int32_t TimeLimit = 0;
    bool operator==(const TMoreData&) const = default;
};

struct TScope { // 1528 bytes
    ShortString<64> ScopeType;
    ShortString<64> SerialNo;
    TScopeHardware ScopeHardware;
    TMoreData MoreData;
    std::uint8_t ScopeMode = UNIVERSAL_SCOPE;
    TTPS TPS;
    std::int32_t BufferSize = 0;
    std::uint8_t ActiveChannels = 0; // 0 one channel, 1 two, 2 four
    TSynchronization Trigger;
    TChannel ChannelA;
    TChannel ChannelB;
    TChannel ChannelC;
    TChannel ChannelD;
    ShortString<64> TimeText;
    std::int32_t TimeLimit = 0;

    // Channel k = 1..4 (A..D).
    TChannel& channel(int k);
    const TChannel& channel(int k) const;

    bool operator==(const TScope&) const = default;
};

inline TChannel& TScope::channel(int k)
{
    switch (k) {
    case 2: return ChannelB;
    case 3: return ChannelC;
    case 4: return ChannelD;
    default: return ChannelA;
    }
}
inline const TChannel& TScope::channel(int k) const { return const_cast<TScope*>(this)->channel(k); }

struct TCalibration { // 32 bytes
    std::uint8_t channel = 0;
    std::uint8_t Range = 0;
    double M = 0.0;
    double B = 0.0;
    double P = 0.0;
    bool operator==(const TCalibration&) const = default;
};

struct TCheckSum {
    std::uint8_t Hbyte = 0;
    std::uint8_t Lbyte = 0;
    bool operator==(const TCheckSum&) const = default;
};

// Vertical (or horizontal) drag shift of one chart item.  Stored in history
// frames as 24 bytes: YStart (int32), 4 pad bytes, YShiftCalc, YZero (doubles).
struct TYShift {
    std::int32_t YStart = 0;
    double YShiftCalc = 0.0; // shift of the drag in progress, axis units
    double YZero = 0.0;      // shift accumulated by earlier drags
    double total() const { return YZero + YShiftCalc; }
    bool operator==(const TYShift&) const = default;
};

struct TChannelData {
    std::uint16_t DataLen = 0;
    std::vector<std::uint8_t> Data; // one raw sample per byte, 128 = 0 V
};

// Record sizes of the stored layouts.
inline constexpr std::size_t kScopeHardwareSize = 7;
inline constexpr std::size_t kChannelDevSize = 16;
inline constexpr std::size_t kSynchronizationSize = 32;
inline constexpr std::size_t kTPSSize = 80;
inline constexpr std::size_t kChannelTypeSize = 176;
inline constexpr std::size_t kChannelSize = 264;
inline constexpr std::size_t kMoreDataSize = 128;
inline constexpr std::size_t kScopeSize = 1528;
inline constexpr std::size_t kCalibrationSize = 32;
inline constexpr std::size_t kCheckSumSize = 2;

} // namespace orv
