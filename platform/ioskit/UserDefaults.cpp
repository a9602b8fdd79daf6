#include "platform/ioskit/UserDefaults.h"

#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/ScopedMutex.h"

namespace ioskit {

UserDefaults& UserDefaults::standard() {
    // Never destroyed: the runtime's tear-down at process exit still uses it.
    static UserDefaults* defaults = new UserDefaults;
    return *defaults;
}

void UserDefaults::resetStandardUserDefaults() {
    UserDefaults& defaults = standard();
    ScopedMutex hold(&defaults.m_lock);
    defaults.m_values = PropertyListValue::dictionary();
}

std::optional<PropertyListValue> UserDefaults::objectForKey(std::string_view key) const {
    {
        ScopedMutex hold(&m_lock);
        if (const PropertyListValue* value = m_values.find(key))
            return *value;
    }
    if (key == "AppleLanguages")
        return PropertyListValue::strings(currentDevice().preferredLanguages);
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    const std::optional<PropertyListValue> value = objectForKey(key);
    return value.has_value() && value->boolValue().value_or(false);
}

void UserDefaults::setObject(std::string key, PropertyListValue value) {
    ScopedMutex hold(&m_lock);
    m_values.set(std::move(key), std::move(value));
}

void UserDefaults::removeObject(std::string_view key) {
    ScopedMutex hold(&m_lock);
    m_values.remove(key);
}

}  // namespace ioskit
