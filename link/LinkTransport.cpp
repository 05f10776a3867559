// Sending a frame and waiting for its reply, connecting and draining the input.
//
// The wait keeps the event loop running (timers, user actions and paint events
// are handled inside it) and sleeps in the loop between turns.  A reply must
// arrive complete with its first segment: whatever is buffered when the first
// bytes show up is taken as the whole reply.
#include "link/ScopeLink.h"

#include <algorithm>

namespace orv {

ScopeLink::ScopeLink(EventLoop& loop, TcpClient& client) : loop_(loop), client_(client) {}

bool ScopeLink::hasIOHandler() const { return ioHandler_ || client_.fd() >= 0; }

bool ScopeLink::TCP_SendBuffer(std::vector<std::uint8_t>& buffer, std::uint8_t& ErrorType, int timeoutTicks)
{
    TimeValue = 0;
    if (GlobalStop)
        return false;

    // A transport failure while writing or waiting aborts every later command
    // until the next connection.
    const auto fail = [this] {
        GlobalStop = true;
        return false;
    };

    if (!client_.write(buffer.data(), buffer.size()))
        return fail();

    TcpClient::Receive got = client_.receive();
    if (got == TcpClient::Receive::Failed)
        return fail();
    if (client_.buffered() == 0) {
        // TimeValue counts the 50 ms ticks since the command went out, read
        // off the clock: a timer made and registered per command would cost
        // more than the wait itself while records stream in.
        TimeValue = 0;
        const std::uint64_t sent = loop_.tickCount();
        const std::uint64_t timeoutMs = static_cast<std::uint64_t>(std::max(timeoutTicks, 0)) * kTickMs;
        // Nothing has arrived yet (just checked): sleep until the socket or a
        // message wakes the loop, handle the messages, then look again.
        for (;;) {
            const std::uint64_t waited = loop_.tickCount() - sent;
            const std::uint64_t left = timeoutMs > waited ? timeoutMs - waited : 1;
            loop_.waitAndProcess(client_.fd(), static_cast<int>(std::min<std::uint64_t>(left, kTickMs)));
            got = client_.receive();
            if (got == TcpClient::Receive::Failed)
                return fail();
            TimeValue = static_cast<int>((loop_.tickCount() - sent) / kTickMs);
            if (client_.buffered() > 0 || TimeValue >= timeoutTicks || GlobalStop)
                break;
        }
    }

    if (TimeValue >= timeoutTicks || GlobalStop)
        return false; // a late reply stays buffered
    if (!TCP_ReadBuffer(buffer, ErrorType))
        return false;
    return !buffer.empty();
}

bool ScopeLink::TCP_ReadBuffer(std::vector<std::uint8_t>& buffer, std::uint8_t& ErrorType)
{
    // Nothing taken from the socket yet (the greeting after connecting): look
    // once, without waiting.
    if (client_.buffered() == 0 && client_.connected() && client_.receive() == TcpClient::Receive::Failed) {
        buffer.clear();
        return false;
    }
    const std::size_t length = client_.buffered();
    buffer.clear();
    if (length == 0)
        return false;
    buffer.resize(length);
    buffer.resize(client_.read(buffer.data(), length));
    ErrorType = NoError;
    return !CheckForError(buffer.data(), buffer.size(), ErrorType);
}

bool ScopeLink::TCP_Connect()
{
    bool failed = false;
    while (!client_.connected() && !failed) {
        loop_.processMessages();
        ioHandler_ = true;
        TcpClient::ConnectStep step = client_.startConnect();
        const std::uint64_t deadline = loop_.tickCount() + 1000;
        while (step == TcpClient::ConnectStep::InProgress) {
            const std::uint64_t now = loop_.tickCount();
            if (now >= deadline)
                break;
            loop_.waitForActivity(client_.fd(), static_cast<int>(deadline - now), WaitFor::Writable);
            step = client_.finishConnect();
            // Woken by something else (a timer, another socket): handle it, or
            // the next wait would return at once and spin.
            if (step == TcpClient::ConnectStep::InProgress)
                loop_.processMessages();
        }
        if (step != TcpClient::ConnectStep::Connected) {
            failed = true;
            client_.disconnect();
            msdelay(loop_, 10);
        }
    }
    return !failed && client_.connected();
}

void ScopeLink::CleafBuffer()
{
    if (!hasIOHandler())
        return;
    for (;;) {
        client_.clearInput();
        if (!client_.connected() || client_.receive() != TcpClient::Receive::Received)
            return;
    }
}

bool ScopeLink::command(const char* code, std::span<const std::uint8_t> params, std::vector<std::uint8_t>& reply,
                        std::uint8_t& ErrorType, int timeoutTicks)
{
    if (!hasIOHandler())
        return false;
    reply = buildFrame(code, params);
    return TCP_SendBuffer(reply, ErrorType, timeoutTicks);
}

} // namespace orv
