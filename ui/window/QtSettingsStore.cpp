/*
 * Stores settings in a QSettings INI file. Each section and name are first resolved to the
 * spelling already in the file, ignoring case. Reads then find keys written in another case, and
 * writes replace them rather than adding a second key. Every lookup syncs from disk first. Every
 * write syncs back and reports a failed save as an IoError status.
 */
#include "ui/window/QtSettingsStore.h"

namespace tunovex {
namespace {

// The explicit length is needed because a string_view need not end in a null.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first case-insensitive match in list order wins. With no match, the caller's spelling is
// kept, so a new key is created as asked.
QString FindCaseless(const QStringList& candidates, const QString& wanted) {
    for (const QString& candidate : candidates) {
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0) {
            return candidate;
        }
    }
    return wanted;
}

}  // namespace

QtSettingsStore::QtSettingsStore(const QString& applicationName)
    : QtSettingsStore(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                  QString::fromUtf8(kSettingsOrganization),
                                                  applicationName)) {}

QtSettingsStore::QtSettingsStore(std::unique_ptr<QSettings> settings)
    : settings_(std::move(settings)) {}

std::unique_ptr<QtSettingsStore> QtSettingsStore::ForFile(const QString& filePath) {
    return std::unique_ptr<QtSettingsStore>(
        new QtSettingsStore(std::make_unique<QSettings>(filePath, QSettings::IniFormat)));
}

// Example: with "[Paths]" holding "LastDir", a lookup for ("paths", "lastdir") gives
// "Paths/LastDir". beginGroup and endGroup must stay paired, or later lookups would be scoped to
// this group.
QString QtSettingsStore::StoredKey(std::string_view section, std::string_view name) const {
    // The command-line tool writes the same file; take its changes before every lookup.
    settings_->sync();
    const QString group = FindCaseless(settings_->childGroups(), FromUtf8(section));
    settings_->beginGroup(group);
    const QString key = FindCaseless(settings_->childKeys(), FromUtf8(name));
    settings_->endGroup();
    return group + QLatin1Char('/') + key;
}

std::string QtSettingsStore::GetString(std::string_view section, std::string_view name,
                                       std::string_view defaultValue) const {
    // An absent key gives an invalid QVariant, which yields the default.
    const QVariant value = settings_->value(StoredKey(section, name));
    if (!value.isValid()) {
        return std::string(defaultValue);
    }
    return value.toString().toStdString();
}

int QtSettingsStore::GetInt(std::string_view section, std::string_view name,
                            int defaultValue) const {
    const QVariant value = settings_->value(StoredKey(section, name));
    int number = 0;
    // The value is parsed from its text form. Text that ParseSettingsInt rejects falls back to the
    // default, as a missing key does.
    if (value.isValid() && ParseSettingsInt(value.toString().toStdString(), number)) {
        return number;
    }
    return defaultValue;
}

Status QtSettingsStore::Write(std::string_view section, std::string_view name,
                              const QVariant& value) {
    settings_->setValue(StoredKey(section, name), value);
    settings_->sync();
    // The status is checked only after sync, which is when the file is actually written.
    if (settings_->status() != QSettings::NoError) {
        return Status::Failure(StatusCode::IoError,
                               "The settings cannot be saved in " + fileName().toStdString());
    }
    return Status::Success();
}

Status QtSettingsStore::SetString(std::string_view section, std::string_view name,
                                  std::string_view value) {
    return Write(section, name, FromUtf8(value));
}

Status QtSettingsStore::SetInt(std::string_view section, std::string_view name, int value) {
    return Write(section, name, value);
}

}  // namespace tunovex
