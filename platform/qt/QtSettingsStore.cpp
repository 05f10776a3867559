/*
 * Keeps named integers in QSettings, every name prefixed with one fixed group. The default
 * constructor uses the platform's per-user store, and the other constructor uses an explicit INI
 * file. Writes are flushed when the store is destroyed, on sync(), and after removeAll.
 */
#include "platform/qt/QtSettingsStore.h"

#include <limits>

namespace orv {
namespace {
const QString Group = QStringLiteral("Software/Orvento/");
}

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QStringLiteral("Orvento"), QStringLiteral("Orvento")))
{
}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

QtSettingsStore::~QtSettingsStore()
{
    settings_->sync();
}

std::optional<std::int32_t> QtSettingsStore::readInt(const std::string& name) const
{
    const QVariant v = settings_->value(Group + QString::fromStdString(name));
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // A value that is not a 32-bit number (edited by hand, damaged) counts as absent.
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    // The range check above makes this cast exact.
    return static_cast<std::int32_t>(n);
}

void QtSettingsStore::writeInt(const std::string& name, std::int32_t value)
{
    settings_->setValue(Group + QString::fromStdString(name), value);
}

void QtSettingsStore::removeAll()
{
    // Removing the group key drops every value written through this store at once.
    settings_->remove(QStringLiteral("Software/Orvento"));
    settings_->sync();
}

void QtSettingsStore::sync()
{
    settings_->sync();
}

} // namespace orv
