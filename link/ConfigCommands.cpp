// The identification and configuration commands.  Every setting command writes
// the value the instrument applied back into the caller's variable.
#include "link/ReplyData.h"
#include "link/ScopeLink.h"
#include "link/ScopeTables.h"

#include <cmath>

namespace orv {

using reply::hasCode;
using reply::hasData;
using reply::tooShort;

// The record is reset before the command, so any failure leaves it all-zero. On success the seven
// identity bytes are copied from reply offsets 4 to 10, in the order of the record's fields.
void ScopeLink::GetHardware(std::uint8_t& ErrorType, TScopeHardware& hardware)
{
    hardware = TScopeHardware{};
    std::vector<std::uint8_t> r;
    if (!command("IG", {}, r, ErrorType))
        return;
    if (!hasData(r, 7)) {
        tooShort(ErrorType);
        return;
    }
    hardware.Hardware = r[4];
    hardware.Device = r[5];
    hardware.Major = r[6];
    hardware.Minor = r[7];
    hardware.fwClass = r[8];
    hardware.WiFi = r[9];
    hardware.Func = r[10];
}

// Unlike GetHardware, text is left untouched when the command fails or the reply holds fewer than
// 14 data bytes.
void ScopeLink::GetSerialNumber(std::uint8_t& ErrorType, std::string& text)
{
    std::vector<std::uint8_t> r;
    if (!command("GN", {}, r, ErrorType))
        return;
    if (!hasData(r, 14)) {
        tooShort(ErrorType);
        return;
    }
    // One character per byte, zero bytes included.
    text.assign(reinterpret_cast<const char*>(r.data() + 4), 14);
}

bool ScopeLink::GetBufferSize(int& size, std::uint8_t& ErrorType)
{
    std::vector<std::uint8_t> r;
    if (!command("BG", {}, r, ErrorType))
        return false;
    if (!hasData(r, 2))
        return tooShort(ErrorType);
    // A big-endian 16-bit count, so size ranges from 0 to 65535. It is written only on success.
    size = static_cast<int>(getBE16(r.data() + 4));
    return true;
}

bool ScopeLink::SetMode(std::uint8_t& mode, std::uint8_t& ErrorType)
{
    // Out-of-range modes are refused before anything is sent, and ErrorType is not touched in that
    // case.
    if (mode > CONTINUOUS)
        return false;
    const std::uint8_t p[] = {mode};
    std::vector<std::uint8_t> r;
    if (!command("SM", p, r, ErrorType))
        return false;
    // Another reply code is accepted without adopting it.
    if (hasCode(r, "SM")) {
        if (!hasData(r, 1))
            return tooShort(ErrorType);
        mode = r[4];
    }
    return true;
}

// Only 1, 2 or 4 are sent. On success count becomes the first data byte of the reply, whatever its
// code.
bool ScopeLink::SetActivechannels(std::uint8_t& count, std::uint8_t& ErrorType)
{
    if (count != 1 && count != 2 && count != 4)
        return false;
    const std::uint8_t p[] = {count};
    std::vector<std::uint8_t> r;
    if (!command("SC", p, r, ErrorType))
        return false;
    if (!hasData(r, 1))
        return tooShort(ErrorType);
    count = r[4];
    return true;
}

bool ScopeLink::SetChannelDividers(std::array<TChannelDev, 4>& dividers, std::uint8_t& ErrorType)
{
    // The destructor clears SendChDiv on every return path, the early failures included.
    struct Busy { // SendChDiv is true for the duration of the call
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(SendChDiv);

    const bool seven = sevenRange();
    // The seven-range instruments have no internal range 4.
    std::uint8_t p[4];
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t idx = dividers[i].ChannelIndex;
        // On the seven-range family, caller indices 4 and 5 go out as 5 and 6, and 0 to 3 go out
        // unchanged. The reply is mapped back the same way, so a returned 5 becomes 4.
        p[i] = (seven && idx > 3) ? static_cast<std::uint8_t>(idx + 1) : idx;
    }
    std::vector<std::uint8_t> r;
    if (!command("SD", p, r, ErrorType))
        return false;
    // A reply carrying another code returns false, and ErrorType keeps the value the frame check
    // gave it.
    if (!hasCode(r, "SD"))
        return false;
    if (!hasData(r, 4))
        return tooShort(ErrorType);

    std::array<TChannelDev, 4> applied{};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t idx = r[4 + i];
        if (seven && idx > 3)
            --idx;
        const std::size_t tableSize = seven ? AchannelDividersZefa.size() : AchannelDividers.size();
        if (idx >= tableSize) {
            // A range the family does not have: nothing of the reply is adopted.
            ErrorType = ForbiddenParam;
            return false;
        }
        applied[i].ChannelIndex = idx;
        applied[i].ChannelValue = seven ? AchannelDividersZefa[idx] : AchannelDividers[idx];
    }
    // The caller's array and confirmed slots 1 to 4 get the same ranges. GetRealValue later picks
    // its calibration by matching these values.
    for (int i = 0; i < 4; ++i) {
        dividers[i] = applied[i];
        CurrentchannelDividers[i + 1] = applied[i];
    }
    return true;
}

bool ScopeLink::SetTimePerSample(std::int32_t& interval, std::uint8_t& ErrorType)
{
    std::vector<std::uint8_t> p;
    // The 32-bit value goes out big-endian, so a negative interval travels as two's complement and
    // is read back as signed.
    putBE32(p, static_cast<std::uint32_t>(interval));
    std::vector<std::uint8_t> r;
    if (!command("SS", p, r, ErrorType))
        return false;
    if (!hasCode(r, "SS"))
        return false;
    if (!hasData(r, 4))
        return tooShort(ErrorType);
    interval = static_cast<std::int32_t>(getBE32(r.data() + 4));
    return true;
}

// Example: -0.5 gives -500, which becomes 65036 as a 16-bit value and decodes back to -0.5.
std::uint16_t encodeTriggerLevel(double level)
{
    // round half to even (the default rounding mode), then two's complement
    // in 16 bits
    return static_cast<std::uint16_t>(std::llrint(level * 1000.0));
}

double decodeTriggerLevel(std::uint16_t g)
{
    // Codes from 0 to 1500 decode as non-negative levels and every higher code as negative. For
    // example, 2000 reads back as -63.536.
    return g <= 1500 ? g / 1000.0 : (static_cast<int>(g) - 65536) / 1000.0;
}

bool ScopeLink::SetSynchronization(TSynchronization& trigger, std::uint8_t& ErrorType)
{
    std::vector<std::uint8_t> p{trigger.Channel, trigger.Slope};
    putBE16(p, encodeTriggerLevel(trigger.Level));
    std::vector<std::uint8_t> r;
    if (!command("SY", p, r, ErrorType))
        return false;
    // A reply with another code counts as success with ErrorType cleared, and trigger keeps the
    // requested values.
    if (!hasCode(r, "SY")) {
        ErrorType = NoError;
        return true;
    }
    if (!hasData(r, 4))
        return tooShort(ErrorType);
    // Out-of-range replies are clamped: a channel byte of 0 or above 4 becomes 1, and a slope
    // above 2 becomes 1.
    trigger.Channel = (r[4] == 0 || r[4] > 4) ? 1 : r[4];
    trigger.Slope = r[5] > 2 ? 1 : r[5];
    trigger.Level = decodeTriggerLevel(static_cast<std::uint16_t>(getBE16(r.data() + 6)));
    return true;
}

bool ScopeLink::SetBufferSize(std::int32_t& size, std::uint8_t& ErrorType)
{
    std::vector<std::uint8_t> p;
    // Only the low 16 bits of size are sent, so 70000 goes out as 4464. The value read back
    // replaces size.
    putBE16(p, static_cast<std::uint32_t>(size));
    std::vector<std::uint8_t> r;
    if (!command("SB", p, r, ErrorType))
        return false;
    if (!hasCode(r, "SB"))
        return false;
    if (!hasData(r, 2))
        return tooShort(ErrorType);
    size = static_cast<std::int32_t>(getBE16(r.data() + 4));
    return true;
}

bool ScopeLink::SetPreTriger(std::int32_t& pretrigger, std::uint8_t& ErrorType)
{
    // SendPT is cleared first so that it stays false after any failure. It is set again only once
    // the reply value has been adopted.
    SendPT = false;
    std::vector<std::uint8_t> p;
    putBE16(p, static_cast<std::uint32_t>(pretrigger));
    std::vector<std::uint8_t> r;
    // No reply code is checked here. Any reply that passes the frame check with two data bytes is
    // adopted.
    if (!command("SP", p, r, ErrorType))
        return false;
    if (!hasData(r, 2))
        return tooShort(ErrorType);
    pretrigger = static_cast<std::int32_t>(getBE16(r.data() + 4));
    SendPT = true;
    return true;
}

bool ScopeLink::SetTimeLimit(std::int32_t& limit, std::uint8_t& ErrorType)
{
    std::vector<std::uint8_t> p;
    putBE32(p, static_cast<std::uint32_t>(limit));
    std::vector<std::uint8_t> r;
    // The reply code is not checked, as in SetPreTriger.
    if (!command("ST", p, r, ErrorType))
        return false;
    if (!hasData(r, 4))
        return tooShort(ErrorType);
    limit = static_cast<std::int32_t>(getBE32(r.data() + 4));
    return true;
}

bool ScopeLink::CloseScopeConnection(std::uint8_t& ErrorType)
{
    // Without an I/O handler nothing is sent and the call reports success.
    if (!hasIOHandler())
        return true;
    std::vector<std::uint8_t> r;
    const bool sent = command("CC", {}, r, ErrorType);
    // Buffered input is dropped and the socket is closed whether or not the CC command got a valid
    // reply. The result reports only that command.
    if (client_.buffered() > 0)
        client_.clearInput();
    if (client_.connected())
        client_.disconnect();
    return sent;
}

} // namespace orv
