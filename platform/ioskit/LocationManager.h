// The location service: a manager reports positions and headings to its
// delegate while it updates, and the system decides whether the service is
// on and whether the application may use it. The desktop has no location
// source: the service counts as on and authorized, nothing is measured,
// and positions, headings, failures and authorization changes reach the
// live managers only when tests hand them over.
#pragma once

#include <cstdint>

namespace ioskit {

// A position fix; the timestamp in seconds since the reference date.
struct Location {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    double horizontalAccuracy = 0;
    double verticalAccuracy = 0;
    double speed = 0;
    double timestamp = 0;
};

struct Heading {
    double trueHeading = 0;
    double timestamp = 0;
};

// Authorization statuses: 0 not determined, 1 restricted, 2 denied, 3
// authorized.
inline constexpr int32_t kLocationAuthorized = 3;
// The error code of a refused access.
inline constexpr int32_t kLocationErrorDenied = 1;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateToLocation(const Location& location) = 0;
    virtual void didUpdateHeading(const Heading& heading) = 0;
    virtual void didFailWithError(int32_t code) = 0;
    virtual void didChangeAuthorizationStatus(int32_t status) = 0;
};

class LocationManager {
public:
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    static bool locationServicesEnabled();
    static int32_t authorizationStatus();
    static bool headingAvailable();

    // Main thread only.
    void setDelegate(LocationManagerDelegate* delegate) { m_delegate = delegate; }
    void startUpdatingLocation() { m_updatingLocation = true; }
    void stopUpdatingLocation() { m_updatingLocation = false; }
    void startUpdatingHeading() { m_updatingHeading = true; }
    void stopUpdatingHeading() { m_updatingHeading = false; }
    bool isUpdatingLocation() const { return m_updatingLocation; }

    // ---- What tests hand over (to every live manager) ----
    static void setLocationServicesEnabled(bool enabled);
    static void setHeadingAvailable(bool available);
    // Also tells every manager's delegate.
    static void changeAuthorizationStatus(int32_t status);
    // To managers that update their location.
    static void deliverLocation(const Location& location);
    // To managers that update their heading.
    static void deliverHeading(const Heading& heading);
    static void fail(int32_t code);
    // The managers that exist.
    static int32_t liveCount();

private:
    LocationManagerDelegate* m_delegate = nullptr;
    bool m_updatingLocation = false;
    bool m_updatingHeading = false;
};

}  // namespace ioskit
