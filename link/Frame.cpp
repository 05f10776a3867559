/*
 * Builds outgoing command frames and judges incoming replies, both through the same 16-bit byte
 * sum. buildFrame writes the parameter length, the code letters and parameters, then appends the
 * sum of everything before it. CheckForError tests length first, then the sender's "ES" report,
 * then the reply's own sum, and only then the remaining "E" codes.
 */
#include "link/Frame.h"

namespace orv {

TCheckSum MeasCheckSum(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += data[i];
    // The sum runs in 32 bits and only its low 16 are kept. For example, bytes 0x01, 0xFF, 0x02
    // sum to 0x102, giving Hbyte 0x01 and Lbyte 0x02.
    return TCheckSum{static_cast<std::uint8_t>(sum >> 8), static_cast<std::uint8_t>(sum)};
}

std::vector<std::uint8_t> buildFrame(std::string_view code, std::span<const std::uint8_t> params)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(params.size() + kFrameOverhead);
    putBE16(frame, static_cast<std::uint32_t>(params.size()));
    // A code shorter than two letters is padded with zero bytes.
    frame.push_back(code.size() > 0 ? static_cast<std::uint8_t>(code[0]) : 0);
    frame.push_back(code.size() > 1 ? static_cast<std::uint8_t>(code[1]) : 0);
    frame.insert(frame.end(), params.begin(), params.end());
    const TCheckSum cs = MeasCheckSum(frame.data(), frame.size());
    frame.push_back(cs.Hbyte);
    frame.push_back(cs.Lbyte);
    return frame;
}

bool CheckForError(const std::uint8_t* buffer, std::size_t length, std::uint8_t& errorType)
{
    errorType = NoError;
    // With fewer than two bytes the declared length is taken as 0, so the size comparison rejects
    // the buffer before any code byte is read.
    const std::size_t declared = length >= 2 ? getBE16(buffer) : 0;
    if (length == 0 || length != declared + kFrameOverhead) {
        errorType = DataLenError;
        return true;
    }
    const std::uint8_t c0 = buffer[2];
    const std::uint8_t c1 = buffer[3];
    if (c0 == 'E' && c1 == 'S') {
        errorType = SendCSError;
        return true;
    }
    const TCheckSum cs = MeasCheckSum(buffer, length - 2);
    if (cs.Hbyte != buffer[length - 2] || cs.Lbyte != buffer[length - 1]) {
        errorType = RecievCSError;
        return true;
    }
    if (c0 == 'E') {
        switch (c1) {
        case 'U': errorType = UnknownCommand; return true;
        case 'P': errorType = ForbiddenParam; return true;
        case 'I': errorType = InternalError; return true;
        case 'F': errorType = FunctError; return true;
        default: break;
        }
    }
    return false;
}

} // namespace orv
