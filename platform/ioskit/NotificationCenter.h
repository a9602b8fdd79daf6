// The process's notification center: code on the main thread posts a named
// notification with the object it is about and, for some, a dictionary of
// details (user info); the observers of that name run at once, in the order
// they were added. Observers must not hold collected pointers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ioskit/PropertyList.h"

namespace ioskit {

class NotificationCenter {
public:
    using Observer = std::function<void(const void* object)>;
    // An observer that reads the user info too (null when none was posted).
    using InfoObserver = std::function<void(const void* object, const PropertyListValue* userInfo)>;

    static NotificationCenter& defaultCenter();

    // Answers a token for removeObserver.
    uint64_t addObserver(std::string_view name, Observer observer);
    uint64_t addObserver(std::string_view name, InfoObserver observer);
    void removeObserver(uint64_t token);
    // Observers added by an observer hear from the next post on; one
    // removed by an observer hears nothing more, this post included.
    void post(std::string_view name, const void* object, const PropertyListValue* userInfo = nullptr);

private:
    struct Entry {
        uint64_t token;
        std::string name;
        InfoObserver observer;
    };
    std::vector<Entry> m_entries;
    uint64_t m_nextToken = 1;
};

}  // namespace ioskit
