#include "platform/ioskit/Reachability.h"

#include <map>
#include <mutex>
#include <vector>

namespace ioskit {

namespace {

struct Observers {
    std::mutex lock;
    std::map<int32_t, std::function<void()>> byId;
    int32_t lastId = 0;
};

Observers& observers() {
    static Observers all;
    return all;
}

}  // namespace

int32_t addReachabilityObserver(std::function<void()> observer) {
    Observers& all = observers();
    std::lock_guard<std::mutex> hold(all.lock);
    const int32_t id = ++all.lastId;
    all.byId.emplace(id, std::move(observer));
    return id;
}

void removeReachabilityObserver(int32_t id) {
    Observers& all = observers();
    std::lock_guard<std::mutex> hold(all.lock);
    all.byId.erase(id);
}

void signalReachabilityChange() {
    // Observers run without the lock: one may add or remove observers.
    std::vector<std::function<void()>> called;
    {
        Observers& all = observers();
        std::lock_guard<std::mutex> hold(all.lock);
        for (const auto& [id, observer] : all.byId)
            called.push_back(observer);
    }
    for (const std::function<void()>& observer : called)
        observer();
}

}  // namespace ioskit
