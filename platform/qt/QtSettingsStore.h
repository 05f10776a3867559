// SettingsStore on QSettings: the user's preferences under "Software/Orvento"
// of organisation "Orvento", application "Orvento" (an INI file under the
// user's configuration folder on Linux, the registry on Windows).
#pragma once

#include "platform/SettingsStore.h"

#include <QSettings>

#include <memory>

namespace orv {

class QtSettingsStore final : public SettingsStore {
public:
    QtSettingsStore();
    // A store in an explicit INI file (tests, portable installations).
    explicit QtSettingsStore(const QString& iniFile);
    ~QtSettingsStore() override;

    std::optional<std::int32_t> readInt(const std::string& name) const override;
    void writeInt(const std::string& name, std::int32_t value) override;
    void removeAll() override;
    void sync();

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace orv
