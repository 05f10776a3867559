// The per-user store of named 32-bit values (the preferences key).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::int32_t> readInt(const std::string& name) const = 0;
    virtual void writeInt(const std::string& name, std::int32_t value) = 0;
    virtual void removeAll() = 0;
};

} // namespace orv
