// Every command routine fed arbitrary replies.  The input is a sequence of
// replies, each a 16-bit length and that many bytes; the link runs the
// connection sequence and then each acquisition and calibration command, one
// reply per command (a missing reply is a time-out on the virtual clock).
#include "link/ScopeLink.h"
#include "platform/testing/VirtualEventLoop.h"

#include <cstring>
#include <deque>
#include <vector>

namespace {

// A connected client whose peer answers every write with the next canned reply.
class CannedClient final : public orv::TcpClient {
public:
    std::deque<std::vector<std::uint8_t>> replies;

    ConnectStep startConnect() override { connected_ = true; return ConnectStep::Connected; }
    ConnectStep finishConnect() override { return ConnectStep::Connected; }
    bool connected() const override { return connected_; }
    void disconnect() override { connected_ = false; }
    int fd() const override { return -1; }
    bool write(const std::uint8_t*, std::size_t) override
    {
        if (!connected_)
            return false;
        pending_ = true;
        return true;
    }
    Receive receive() override
    {
        if (!connected_)
            return Receive::Failed;
        if (!pending_ || replies.empty())
            return Receive::Nothing;
        pending_ = false;
        auto r = std::move(replies.front());
        replies.pop_front();
        if (r.empty())
            return Receive::Nothing;
        input_.insert(input_.end(), r.begin(), r.end());
        return Receive::Received;
    }
    std::size_t buffered() const override { return input_.size(); }
    std::size_t read(std::uint8_t* out, std::size_t n) override
    {
        n = std::min(n, input_.size());
        if (n > 0)
            std::memcpy(out, input_.data(), n);
        input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    void clearInput() override { input_.clear(); }

private:
    bool connected_ = false;
    bool pending_ = false;
    std::vector<std::uint8_t> input_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CannedClient client;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t n = std::min<std::size_t>((data[at] << 8) | data[at + 1], size - at - 2);
        client.replies.emplace_back(data + at + 2, data + at + 2 + n);
        at += 2 + n;
    }
    orv::VirtualEventLoop loop;
    orv::ScopeLink link(loop, client);
    link.TCP_Connect();

    orv::TScope config;
    orv::TScopeHardware hw;
    std::uint8_t err = 0;
    link.SetupScope(true, (size & 1) != 0, config, hw);
    std::string serial;
    link.GetSerialNumber(err, serial);
    std::vector<std::uint8_t> calibration;
    int length = 0;
    link.GetCalibration(calibration, length, err);
    (void)orv::calibrationIntact(calibration);
    std::uint8_t sync = 0;
    link.GlobalStop = false;
    link.RunMeasurement(sync, err);
    int dataLen = 0;
    std::vector<std::uint8_t> chunk;
    link.GetBuffer(0, 1400, err, dataLen, chunk);
    orv::TChannelData ch[4];
    orv::GetData(config.ScopeMode, config.ActiveChannels, dataLen, chunk.data(), ch[0], ch[1], ch[2], ch[3]);
    double v[4];
    link.RunOneMeasurement(v[0], v[1], v[2], v[3], err);
    std::array<orv::TChannelDev, 4> dev{};
    link.SetChannelDividers(dev, err);
    orv::TSynchronization trig;
    link.SetSynchronization(trig, err);
    link.CloseScopeConnection(err);
    return 0;
}
