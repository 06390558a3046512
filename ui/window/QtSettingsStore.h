#pragma once

#include <QSettings>

#include <memory>

#include "core/SettingsStore.h"

namespace tunovex {

// The settings store over QSettings in INI format. QSettings matches names with their case on
// Linux, so lookups go through the stored spellings and a change keeps the one already there.
class QtSettingsStore : public SettingsStore {
public:
    // The user's store: organisation "ZOKA Tunovex", application `applicationName`.
    explicit QtSettingsStore(const QString& applicationName);
    // A store in a given file, for tests and separate profiles.
    static std::unique_ptr<QtSettingsStore> ForFile(const QString& filePath);

    std::string GetString(std::string_view section, std::string_view name,
                          std::string_view defaultValue) const override;
    int GetInt(std::string_view section, std::string_view name, int defaultValue) const override;
    Status SetString(std::string_view section, std::string_view name,
                     std::string_view value) override;
    Status SetInt(std::string_view section, std::string_view name, int value) override;

    QString fileName() const { return settings_->fileName(); }

private:
    explicit QtSettingsStore(std::unique_ptr<QSettings> settings);
    // The stored key for section/name in any letter case, or the given spelling when absent.
    QString StoredKey(std::string_view section, std::string_view name) const;
    Status Write(std::string_view section, std::string_view name, const QVariant& value);

    std::unique_ptr<QSettings> settings_;
};

}  // namespace tunovex
