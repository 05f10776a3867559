// Frames and folders shared by the history tests.
#pragma once

#include "history/WaveRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace orv::testing {

// A laboratory frame with `samples` samples on channel A (and on B when
// twoChannels), tagged by `seq` in its configuration and first sample.
inline T_WaveForm makeFrame(int seq, int samples = 5001, bool twoChannels = false)
{
    T_WaveForm f;
    f.Scope.ScopeType.setBytes("Orvento 3   ZEFA");
    f.Scope.SerialNo.setBytes("SN" + std::to_string(seq));
    f.Scope.BufferSize = twoChannels ? 2 * samples : samples;
    f.Scope.ActiveChannels = twoChannels ? 1 : 0;
    f.Scope.TPS.TPSIndex = 7;
    f.Scope.ChannelA.Active = true;
    f.Scope.ChannelA.Index = 6;
    f.Scope.ChannelB.Active = twoChannels;
    f.Scope.ChannelB.Index = 6;
    f.Scope.TimeLimit = seq;
    f.ChAData.ChData.resize(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        f.ChAData.ChData[static_cast<std::size_t>(i)] = seq + 0.001 * i;
    if (twoChannels) {
        f.ChBData.ChData.resize(static_cast<std::size_t>(samples));
        for (int i = 0; i < samples; ++i)
            f.ChBData.ChData[static_cast<std::size_t>(i)] = -seq - 0.5 * (i % 7);
    }
    f.ChAData.DCOffset = 0.25 * seq;
    f.ChBData.YShift = TYShift{17, 33.5, -12.25};
    return f;
}

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("orv-history-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dir_;
};

} // namespace orv::testing
