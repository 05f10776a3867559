// Any calibration data: parsing stays inside the data and the tables, and the
// conversion through whatever was parsed stays finite-time and in bounds.
#include "link/ScopeLink.h"
#include "platform/posix/PosixTcpClient.h"
#include "platform/testing/VirtualEventLoop.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static orv::VirtualEventLoop loop;
    static orv::PosixTcpClient client;
    orv::ScopeLink link(loop, client);
    const std::vector<std::uint8_t> bytes(data, data + size);
    link.ParseCalibration(bytes);
    (void)orv::calibrationIntact(bytes);
    for (const auto& e : link.CalibrFactor)
        if (e.channel > 4 || e.Range > 6)
            std::abort();
    const double fullScale[] = {0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 0.3};
    for (std::uint8_t device : {132, 129}) {
        link.ScopeHardware.Device = device;
        for (int ch = 1; ch <= 4; ++ch) {
            link.CurrentchannelDividers[ch].ChannelValue = fullScale[(ch + size) % 8];
            for (int raw : {0, 127, 128, 255})
                (void)link.GetRealValue(ch, static_cast<std::uint8_t>(raw));
        }
    }
    return 0;
}
