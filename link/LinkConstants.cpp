// Family, model names and channel-count codes of the instrument.
#include "link/ScopeLink.h"

namespace orv {

// Only these three device codes choose the seven-range tables; every other code uses the six-range
// ones.
bool isSevenRange(std::uint8_t device) { return device == 132 || device == 136 || device == 141; }

const char* modelName(std::uint8_t device)
{
    switch (device) {
    case 129: return "KORA";
    case 130: return "KORA_Bootloader";
    case 131: return "LUMO";
    case 132: return "ZEFA";
    case 135: return "NEVA";
    case 136: return "ZEFA_2";
    case 141: return "ZEFA_Factory";
    default: return "";
    }
}

int GetActiveChannels(int code)
{
    switch (code) {
    case 1: return 2;
    case 2: return 4;
    default: return 1;
    }
}

// Counts 3 and 4 both map to code 2, which GetActiveChannels turns back into 4 streamed channels.
int InvertActiveChannels(int count)
{
    switch (count) {
    case 2: return 1;
    case 3:
    case 4: return 2;
    default: return 0;
    }
}

} // namespace orv
