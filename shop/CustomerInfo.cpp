/*
 * Moves the buyer's details between the settings store and code-page text, and checks the required
 * ones before storing or ordering; a field counts as required when its label is not empty.
 */
#include "shop/CustomerInfo.h"

#include "shop/ApplicationMessage.h"

namespace tunovex {

CustomerInfo CustomerInfo::Read(const SettingsStore& settings, const CodePage& codePage) {
    CustomerInfo info;
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        // Each value is read as UTF-8 with an empty default, so a missing entry becomes an empty
        // string after conversion.
        info.values[i] = codePage.FromUtf8(
            settings.GetString(kCustomInfoSection, kCustomerFields[i].valueName, ""));
    }
    return info;
}

Status CustomerInfo::Store(SettingsStore& settings, const CodePage& codePage,
                           Prompt& prompt) const {
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        const CustomerField& field = kCustomerFields[i];
        Status stopped;
        // The required check comes before the write, so fields earlier in the walk are already
        // stored when a later one fails.
        if (field.required() && values[i].empty()) {
            stopped = Status::Failure(StatusCode::InvalidInput,
                                      std::string("'") + field.label + "' field is must fill !   ");
        } else {
            stopped =
                settings.SetString(kCustomInfoSection, field.valueName, codePage.ToUtf8(values[i]));
        }
        if (!stopped.ok()) {
            prompt.Ask(ApplicationMessage(stopped.message()));
            return stopped;
        }
    }
    return Status::Success();
}

Status CustomerInfo::CheckForOrder() const {
    for (size_t i = 0; i < kCustomerFieldCount; ++i) {
        const CustomerField& field = kCustomerFields[i];
        if (field.required() && values[i].empty()) {
            return Status::Failure(
                StatusCode::InvalidInput,
                std::string("Must fill '") + field.label + "' in 'User Setup' !   ");
        }
    }
    return Status::Success();
}

}  // namespace tunovex
