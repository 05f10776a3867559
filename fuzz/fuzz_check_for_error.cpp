// Any reply bytes: the check decides with a known code and reads nothing past them.
#include "link/Frame.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly `size` bytes, so a read past the reply is caught.
    const std::vector<std::uint8_t> reply(data, data + size);
    std::uint8_t code = 0xEE;
    const bool faulty = orv::CheckForError(reply.data(), reply.size(), code);
    if (code > orv::FunctError || faulty != (code != orv::NoError))
        std::abort();
    return 0;
}
