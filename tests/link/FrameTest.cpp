// Command frames, their checksum and the reply check.
#include "link/Frame.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
using Bytes = std::vector<std::uint8_t>;

// A reply with a correct checksum.
Bytes reply(char c0, char c1, Bytes data = {})
{
    // Uses the same layout as a command frame, so the checksum it carries is correct.
    return buildFrame(std::string{c0, c1}, data);
}
Bytes withBadSum(Bytes b)
{
    // Flipping every bit of the low checksum byte makes the sum disagree, whatever its value was.
    b.back() ^= 0xFF;
    return b;
}
} // namespace

TEST(Frame, CommandsAreLengthCodeParametersAndSum)
{
    // The length field counts only parameter bytes, and the two-byte sum covers every earlier
    // byte: for BG with no parameters, 0x42 + 0x47 = 0x89.
    EXPECT_EQ(buildFrame("BG", {}), (Bytes{0x00, 0x00, 0x42, 0x47, 0x00, 0x89}));
    const Bytes p{0x00, 0x00, 0x05, 0x78};
    EXPECT_EQ(buildFrame("GB", p), (Bytes{0x00, 0x04, 'G', 'B', 0x00, 0x00, 0x05, 0x78, 0x01, 0x0A}));
    // The sum wraps at 16 bits.
    const Bytes big(300, 0xFF);
    const Bytes f = buildFrame("GB", big);
    const TCheckSum cs = MeasCheckSum(f.data(), f.size() - 2);
    EXPECT_EQ(cs.Hbyte, f[f.size() - 2]);
    EXPECT_EQ(cs.Lbyte, f[f.size() - 1]);
    // 300 × 0xFF plus the length bytes 0x01 and 0x2C plus 'G' and 'B' gives 76682, which wraps to
    // 11146 in 16 bits.
    EXPECT_EQ(((300 * 0xFF + 0x01 + 0x2C + 'G' + 'B') & 0xFFFF), cs.Hbyte * 256 + cs.Lbyte);
}

TEST(Frame, ReplyCheckReportsTheFirstFaultInOrder)
{
    Bytes longByOne = reply('B', 'G', {1, 2});
    longByOne.push_back(0);
    Bytes esWrongLength = withBadSum(reply('E', 'S'));
    // Dropping the last byte leaves the frame one byte short of its declared length, so the length
    // check fires before the ES code is looked at.
    esWrongLength.pop_back();
    // The cases fix the order of checks: length first, then an ES reply (whatever its sum), then
    // the checksum, then the other E codes. So EU with a bad sum reports the checksum, while ES
    // with a bad sum reports ES.
    struct Case {
        const char* name;
        Bytes bytes;
        bool faulty;
        std::uint8_t code;
    } cases[] = {
        {"empty", {}, true, DataLenError},
        {"one byte", {0x00}, true, DataLenError},
        {"header only", {0x00, 0x00, 'B', 'G'}, true, DataLenError},
        {"length field too large", {0x00, 0x01, 'B', 'G', 0x00, 0x89}, true, DataLenError},
        {"one byte too many", longByOne, true, DataLenError},
        {"ES with wrong length", esWrongLength, true, DataLenError},
        {"no data, correct sum", reply('B', 'G'), false, NoError},
        {"data, correct sum", reply('S', 'B', {0x13, 0x89}), false, NoError},
        {"ES with wrong sum", withBadSum(reply('E', 'S')), true, SendCSError},
        {"ES with correct sum", reply('E', 'S'), true, SendCSError},
        {"wrong sum", withBadSum(reply('B', 'G', {1, 2})), true, RecievCSError},
        {"EU with wrong sum", withBadSum(reply('E', 'U')), true, RecievCSError},
        {"EU", reply('E', 'U'), true, UnknownCommand},
        {"EP", reply('E', 'P', {7}), true, ForbiddenParam},
        {"EI", reply('E', 'I'), true, InternalError},
        {"EF", reply('E', 'F'), true, FunctError},
        {"EX is no error", reply('E', 'X'), false, NoError},
        {"SE is no error", reply('S', 'E'), false, NoError},
    };
    for (const auto& c : cases) {
        // Starts at 99 so that a call that never writes the code shows up, including on NoError.
        std::uint8_t code = 99;
        EXPECT_EQ(CheckForError(c.bytes.data(), c.bytes.size(), code), c.faulty) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
}
