// CTGeolocationEventSource: the location service's event source. Its
// delegate owns a location manager that updates while objects are
// registered; positions and headings become the sample, a denial or a
// failure clears it, and changes of the service's authorization mute or
// unmute the source, which tells every registered object with a "status"
// event. The source stays for reuse after its last object leaves.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ios/input/SensorEventSource.h"

class CTGeolocationDelegate;

class CTGeolocationEventSource final : public SensorEventSource {
public:
    // Sample values, in this order.
    enum Value : int32_t {
        kLatitude,
        kLongitude,
        kAltitude,
        kHorizontalAccuracy,
        kVerticalAccuracy,
        kSpeed,
        kHeading,
        kValueCount
    };

    explicit CTGeolocationEventSource(CTGlobals* globals);
    ~CTGeolocationEventSource() override;

    bool isMuted() override;
    // Under the entry guard of the first object's player: when forced or
    // changed, keeps the state and sends "Geolocation.Muted" or
    // "Geolocation.Unmuted" to every registered object.
    void muteChanged(bool muted, bool forced);

protected:
    void start() override;
    void stop() override;
    // The interval only paces the objects' polling.
    void setPlatformInterval(double) override {}

private:
    // The service is off, or the application may not use it; kept while
    // objects are registered.
    bool platformMuteTest();

    std::unique_ptr<CTGeolocationDelegate> m_delegate;
    bool m_muted = false;
};
