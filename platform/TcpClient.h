// The TCP client port: exactly the operations the instrument link needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orv {

class TcpClient {
public:
    enum class Receive {
        Nothing,  // the socket held no bytes
        Received, // bytes were appended to the input buffer
        Failed,   // connection reset, closed by the peer, or another socket error
    };
    enum class ConnectStep { Connected, InProgress, Failed };

    virtual ~TcpClient() = default;

    void setHost(std::string host) { host_ = std::move(host); }
    void setPort(std::uint16_t port) { port_ = port; }
    const std::string& host() const { return host_; }
    std::uint16_t port() const { return port_; }

    // Starts a non-blocking connection to host():port().  The caller waits for
    // writability of fd() and then calls finishConnect().
    virtual ConnectStep startConnect() = 0;
    virtual ConnectStep finishConnect() = 0;
    virtual bool connected() const = 0;
    virtual void disconnect() = 0;
    virtual int fd() const = 0;

    // Writes the whole block; false when the transport failed.
    virtual bool write(const std::uint8_t* data, std::size_t size) = 0;
    // Non-blocking: moves whatever the socket holds into the input buffer.
    virtual Receive receive() = 0;
    virtual std::size_t buffered() const = 0;
    // Takes up to n buffered bytes; returns how many were taken.
    virtual std::size_t read(std::uint8_t* out, std::size_t n) = 0;
    virtual void clearInput() = 0;

private:
    std::string host_ = "169.254.1.1";
    std::uint16_t port_ = 2000;
};

} // namespace orv
