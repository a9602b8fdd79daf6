// UserDefaults: the application's settings store, kept in memory for the
// life of the process. A key the application has not set falls through to
// the system's global values: "AppleLanguages", the device's preferred
// languages.
#pragma once

#include <pthread.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/ioskit/PropertyList.h"

namespace ioskit {

class UserDefaults {
public:
    static UserDefaults& standard();
    // Drops every value the application set.
    static void resetStandardUserDefaults();

    std::optional<PropertyListValue> objectForKey(std::string_view key) const;
    // The value's boolValue; false when absent or not a number or string.
    bool boolForKey(std::string_view key) const;
    void setObject(std::string key, PropertyListValue value);
    void removeObject(std::string_view key);

private:
    UserDefaults() = default;

    mutable pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    PropertyListValue m_values;
};

}  // namespace ioskit
