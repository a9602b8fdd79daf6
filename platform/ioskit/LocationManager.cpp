#include "platform/ioskit/LocationManager.h"

#include <algorithm>
#include <vector>

namespace ioskit {

namespace {

struct LocationService {
    bool enabled = true;
    int32_t status = kLocationAuthorized;
    bool headingAvailable = false;
    std::vector<LocationManager*> managers;
};

LocationService& service() {
    static LocationService state;
    return state;
}

// A copy: a delegate may make or delete managers while it hears.
template <class Tell>
void tellEach(Tell&& tell) {
    const std::vector<LocationManager*> managers = service().managers;
    for (LocationManager* manager : managers) {
        if (std::find(service().managers.begin(), service().managers.end(), manager) != service().managers.end())
            tell(*manager);
    }
}

}  // namespace

LocationManager::LocationManager() {
    service().managers.push_back(this);
}

LocationManager::~LocationManager() {
    std::erase(service().managers, this);
}

bool LocationManager::locationServicesEnabled() {
    return service().enabled;
}

int32_t LocationManager::authorizationStatus() {
    return service().status;
}

bool LocationManager::headingAvailable() {
    return service().headingAvailable;
}

void LocationManager::setHeadingAvailable(bool available) {
    service().headingAvailable = available;
}

void LocationManager::setLocationServicesEnabled(bool enabled) {
    service().enabled = enabled;
}

void LocationManager::changeAuthorizationStatus(int32_t status) {
    service().status = status;
    tellEach([status](LocationManager& manager) {
        if (manager.m_delegate != nullptr)
            manager.m_delegate->didChangeAuthorizationStatus(status);
    });
}

void LocationManager::deliverLocation(const Location& location) {
    tellEach([&location](LocationManager& manager) {
        if (manager.m_delegate != nullptr && manager.m_updatingLocation)
            manager.m_delegate->didUpdateToLocation(location);
    });
}

void LocationManager::deliverHeading(const Heading& heading) {
    tellEach([&heading](LocationManager& manager) {
        if (manager.m_delegate != nullptr && manager.m_updatingHeading)
            manager.m_delegate->didUpdateHeading(heading);
    });
}

void LocationManager::fail(int32_t code) {
    tellEach([code](LocationManager& manager) {
        if (manager.m_delegate != nullptr && manager.m_updatingLocation)
            manager.m_delegate->didFailWithError(code);
    });
}

int32_t LocationManager::liveCount() {
    return int32_t(service().managers.size());
}

}  // namespace ioskit
