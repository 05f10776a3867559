// The instrument link: frames over TCP, every configuration and acquisition
// command, calibration and the conversion of raw samples.  One object holds all
// of the link's state (abort flag, wait counter, confirmed ranges, calibration,
// identity) for the life of the program.
#pragma once

#include "link/Frame.h"
#include "link/ScopeRecords.h"
#include "platform/EventLoop.h"
#include "platform/TcpClient.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orv {

// Device codes of the seven-range instruments; every other code is six-range.
bool isSevenRange(std::uint8_t device);
// Model name shown in the caption, empty for unknown codes.
const char* modelName(std::uint8_t device);
// Channel-count code (0, 1, 2) -> streamed channels (1, 2, 4); other codes -> 1.
int GetActiveChannels(int code);
// Channel count reported by the instrument -> code: 2 -> 1, 3 or 4 -> 2, else 0.
int InvertActiveChannels(int count);

// Time-outs in 50 ms ticks.
inline constexpr int kDefaultTimeout = 5;
inline constexpr std::uint64_t kTickMs = 50; // one TimeValue tick
inline constexpr int kMeasurementTimeout = 300;
inline constexpr int kBufferTimeout = 200;
inline constexpr int kOneMeasurementTimeout = 50;

class ScopeLink {
public:
    ScopeLink(EventLoop& loop, TcpClient& client);

    // ---- state -------------------------------------------------------------
    bool GlobalStop = false;   // every send refuses at once while set
    int TimeValue = 0;         // 50 ms ticks since the current command was sent
    bool Critical = false;     // a transaction is in flight (set by the acquisition side)
    bool SendChDiv = false;    // SetChannelDividers is running
    bool SendPT = false;       // the last SetPreTriger succeeded
    TScopeHardware ScopeHardware;
    // [1..4]: confirmed range of each channel (index 0 unused).
    std::array<TChannelDev, 5> CurrentchannelDividers{};
    // Range values of the connected family by range index.
    std::array<double, 7> AChannelDividersAll{};
    std::array<TCalibration, 32> CalibrFactor{};
    // [channel 1..4][range 0..6] (row 0 unused).
    std::array<std::array<TCalibration, 7>, 5> CalibrValues{};

    bool sevenRange() const { return isSevenRange(ScopeHardware.Device); }
    EventLoop& loop() { return loop_; }
    TcpClient& client() { return client_; }
    // The client has a socket to talk through (the "I/O handler" exists).
    bool hasIOHandler() const;

    // ---- framing and transport --------------------------------------------
    // Sends the frame in `buffer`, waits (processing messages) for the reply and
    // on success leaves the reply in `buffer`.
    bool TCP_SendBuffer(std::vector<std::uint8_t>& buffer, std::uint8_t& ErrorType, int timeoutTicks);
    bool TCP_ReadBuffer(std::vector<std::uint8_t>& buffer, std::uint8_t& ErrorType);
    bool TCP_Connect();
    void CleafBuffer();
    // Builds, sends and checks one command; the reply is left in `reply`.
    bool command(const char* code, std::span<const std::uint8_t> params, std::vector<std::uint8_t>& reply,
                 std::uint8_t& ErrorType, int timeoutTicks = kDefaultTimeout);

    // ---- configuration commands -------------------------------------------
    void GetHardware(std::uint8_t& ErrorType, TScopeHardware& hardware);
    void GetSerialNumber(std::uint8_t& ErrorType, std::string& text);
    bool GetBufferSize(int& size, std::uint8_t& ErrorType);
    bool SetMode(std::uint8_t& mode, std::uint8_t& ErrorType);
    bool SetActivechannels(std::uint8_t& count, std::uint8_t& ErrorType);
    // dividers[0..3] = channels A..D.
    bool SetChannelDividers(std::array<TChannelDev, 4>& dividers, std::uint8_t& ErrorType);
    bool SetTimePerSample(std::int32_t& interval, std::uint8_t& ErrorType);
    bool SetSynchronization(TSynchronization& trigger, std::uint8_t& ErrorType);
    bool SetBufferSize(std::int32_t& size, std::uint8_t& ErrorType);
    bool SetPreTriger(std::int32_t& pretrigger, std::uint8_t& ErrorType);
    bool SetTimeLimit(std::int32_t& limit, std::uint8_t& ErrorType);
    bool CloseScopeConnection(std::uint8_t& ErrorType);
    bool SetupScope(bool defaults, bool fast, TScope& config, TScopeHardware& hardware);

    // ---- acquisition, calibration, conversion ------------------------------
    bool RunMeasurement(std::uint8_t& syncStatus, std::uint8_t& ErrorType);
    bool GetBuffer(int start, int size, std::uint8_t& ErrorType, int& dataLen, std::vector<std::uint8_t>& data);
    bool RunOneMeasurement(double& v1, double& v2, double& v3, double& v4, std::uint8_t& ErrorType);
    // `calibration` receives the data part of the reply, trailing sum included.
    bool GetCalibration(std::vector<std::uint8_t>& calibration, int& length, std::uint8_t& ErrorType);
    void ParseCalibration(std::span<const std::uint8_t> data);
    // Identity tables used by the demo source (M = P = 1, B = 0).
    void FillDemoCalibration();
    double GetRealValue(int channel, std::uint8_t raw) const;

private:
    EventLoop& loop_;
    TcpClient& client_;
    // Set by the first connection attempt: from then on the client has its
    // I/O handler, as a component that creates it on connecting keeps it.
    bool ioHandler_ = false;
};

// Splits d bytes of a record by the layout of the scope mode; channelCodePlusOne
// is TScope::ActiveChannels + 1 (3 and 4 both mean four interleaved channels).
void GetData(std::uint8_t scopeMode, int channelCodePlusOne, int d, const std::uint8_t* data, TChannelData& ch1,
             TChannelData& ch2, TChannelData& ch3, TChannelData& ch4);

// Trigger level on the link: round(level x 1000), half to even, as 16-bit two's
// complement; read back as g / 1000 up to 1500 and as (g - 65536) / 1000 above.
std::uint16_t encodeTriggerLevel(double level);
double decodeTriggerLevel(std::uint16_t g);

// True when the calibration data ends with the 16-bit sum of the bytes before it.
bool calibrationIntact(std::span<const std::uint8_t> data);

} // namespace orv
