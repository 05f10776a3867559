// TcpClient on POSIX sockets: non-blocking, TCP_NODELAY, IPv4.
#pragma once

#include "platform/TcpClient.h"

#include <vector>

namespace orv {

// Owns one socket descriptor, closed on disconnect or destruction, so copying is deleted.
// connected() needs both an open descriptor and a finished connect, and buffered() counts the
// received bytes in input_ that lie past readPos_, the next byte read() will hand out.
class PosixTcpClient final : public TcpClient {
public:
    PosixTcpClient() = default;
    ~PosixTcpClient() override;
    PosixTcpClient(const PosixTcpClient&) = delete;
    PosixTcpClient& operator=(const PosixTcpClient&) = delete;

    ConnectStep startConnect() override;
    ConnectStep finishConnect() override;
    bool connected() const override { return fd_ >= 0 && connected_; }
    void disconnect() override;
    int fd() const override { return fd_; }

    bool write(const std::uint8_t* data, std::size_t size) override;
    Receive receive() override;
    std::size_t buffered() const override { return input_.size() - readPos_; }
    std::size_t read(std::uint8_t* out, std::size_t n) override;
    void clearInput() override;

private:
    int fd_ = -1;
    bool connected_ = false;
    std::vector<std::uint8_t> input_;
    std::size_t readPos_ = 0;
};

} // namespace orv
