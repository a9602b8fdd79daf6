#include "platform/ioskit/NotificationCenter.h"

#include <algorithm>
#include <utility>

namespace ioskit {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: the runtime's tear-down at process exit still uses it.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

uint64_t NotificationCenter::addObserver(std::string_view name, Observer observer) {
    return addObserver(name, [observer = std::move(observer)](const void* object, const PropertyListValue*) {
        observer(object);
    });
}

uint64_t NotificationCenter::addObserver(std::string_view name, InfoObserver observer) {
    const uint64_t token = m_nextToken++;
    m_entries.push_back(Entry{token, std::string(name), std::move(observer)});
    return token;
}

void NotificationCenter::removeObserver(uint64_t token) {
    std::erase_if(m_entries, [token](const Entry& entry) { return entry.token == token; });
}

void NotificationCenter::post(std::string_view name, const void* object, const PropertyListValue* userInfo) {
    const std::vector<Entry> observers = m_entries;
    for (const Entry& entry : observers) {
        if (entry.name != name)
            continue;
        // An observer removed by an earlier one may belong to an object that
        // is gone.
        const bool registered = std::any_of(m_entries.begin(), m_entries.end(),
                                            [&](const Entry& current) { return current.token == entry.token; });
        if (registered)
            entry.observer(object, userInfo);
    }
}

}  // namespace ioskit
