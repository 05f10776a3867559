// A link connected over loopback to a scripted peer on the virtual clock.
#pragma once

#include "ScriptedPeer.h"

#include "link/ScopeLink.h"
#include "platform/posix/PosixTcpClient.h"

#include <gtest/gtest.h>

namespace orv::testing {

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        client.setHost("127.0.0.1");
        client.setPort(peer.port());
        ASSERT_TRUE(link.TCP_Connect());
        // Let the peer take the connection before the first command.
        loop.runUntil([&] { return peer.hasConnection(); }, 100);
        ASSERT_TRUE(peer.hasConnection());
    }

    void setSevenRange() { link.ScopeHardware.Device = 132; }
    void setSixRange() { link.ScopeHardware.Device = 129; }

    VirtualEventLoop loop;
    ScriptedPeer peer{loop};
    PosixTcpClient client;
    ScopeLink link{loop, client};
    std::uint8_t err = 0;
};

} // namespace orv::testing
