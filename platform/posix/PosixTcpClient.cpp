/*
 * Implements the client on one non-blocking IPv4 socket: startConnect resolves the host and begins
 * the connect, finishConnect confirms it once the socket is writable, and write and receive move
 * bytes while connected. Received bytes pile up in input_, which read consumes from readPos_
 * onward, and the buffer is emptied whenever everything has been read.
 */
#include "platform/posix/PosixTcpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv {

PosixTcpClient::~PosixTcpClient() { disconnect(); }

TcpClient::ConnectStep PosixTcpClient::startConnect()
{
    // A new attempt always drops any earlier socket and its state first.
    disconnect();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port());
    // A dotted address is used as it is; anything else is looked up by name and its first IPv4
    // result taken.
    if (inet_pton(AF_INET, host().c_str(), &addr.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host().c_str(), nullptr, &hints, &found) != 0 || !found)
            return ConnectStep::Failed;
        addr.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return ConnectStep::Failed;
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A non-blocking connect rarely completes at once; EINPROGRESS means the caller must wait for
    // writability and then call finishConnect.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        connected_ = true;
        return ConnectStep::Connected;
    }
    if (errno == EINPROGRESS)
        return ConnectStep::InProgress;
    disconnect();
    return ConnectStep::Failed;
}

TcpClient::ConnectStep PosixTcpClient::finishConnect()
{
    if (fd_ < 0)
        return ConnectStep::Failed;
    int error = 0;
    socklen_t len = sizeof error;
    // SO_ERROR holds the outcome of the pending connect; a failed getsockopt that leaves error at
    // 0 also ends in Failed.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
        if (error == EINPROGRESS || error == EALREADY)
            return ConnectStep::InProgress;
        disconnect();
        return ConnectStep::Failed;
    }
    sockaddr_in peer{};
    socklen_t peerLen = sizeof peer;
    // getpeername tells a completed connect from one still pending: ENOTCONN keeps the step
    // InProgress.
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
        return errno == ENOTCONN ? ConnectStep::InProgress : ConnectStep::Failed;
    connected_ = true;
    return ConnectStep::Connected;
}

void PosixTcpClient::disconnect()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    connected_ = false;
}

bool PosixTcpClient::write(const std::uint8_t* data, std::size_t size)
{
    if (!connected())
        return false;
    std::size_t sent = 0;
    // send may take only part of the block, so the loop resumes at the first unsent byte;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a signal.
    while (sent < size) {
        const ssize_t n = ::send(fd_, data + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Frames are small; a full send buffer only happens on a stalled
            // peer.  Wait for room rather than dropping part of a frame.
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd_, &set);
            timeval tv{1, 0};
            // Waits up to one second for room; a timeout or a select error reports the whole write
            // as failed.
            if (::select(fd_ + 1, nullptr, &set, nullptr, &tv) <= 0)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

TcpClient::Receive PosixTcpClient::receive()
{
    if (!connected())
        return Receive::Failed;
    // Everything earlier was already read, so the buffer restarts empty instead of growing.
    if (readPos_ > 0 && readPos_ == input_.size()) {
        input_.clear();
        readPos_ = 0;
    }
    bool got = false;
    std::uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            input_.insert(input_.end(), chunk, chunk + n);
            got = true;
            if (static_cast<std::size_t>(n) < sizeof chunk)
                return Receive::Received; // the socket is drained: no need to ask again
            continue;
        }
        if (n == 0)
            return got ? Receive::Received : Receive::Failed; // closed by the peer
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return got ? Receive::Received : Receive::Nothing;
        return Receive::Failed;
    }
}

std::size_t PosixTcpClient::read(std::uint8_t* out, std::size_t n)
{
    // Example: with input_ holding 10 bytes, readPos_ 4 and n 10, this takes 6, reaches the end
    // and empties the buffer.
    const std::size_t take = std::min(n, buffered());
    if (take > 0)
        std::memcpy(out, input_.data() + readPos_, take);
    readPos_ += take;
    if (readPos_ == input_.size()) {
        input_.clear();
        readPos_ = 0;
    }
    return take;
}

void PosixTcpClient::clearInput()
{
    input_.clear();
    readPos_ = 0;
}

} // namespace orv
