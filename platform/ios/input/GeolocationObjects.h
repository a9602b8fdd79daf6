// The engine sides of zarvo.sensors.Geolocation: its class answers whether
// the device has a location service; an instance is a sensor object over
// the geolocation source that dispatches GeolocationEvents, and the
// source's mute changes as "status" events.
#pragma once

#include "platform/ios/input/SensorObject.h"

namespace PlayerScript {

class GeolocationClass final : public Nerith::ClassClosure {
public:
    explicit GeolocationClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    bool get_isSupported();
};

class GeolocationObject final : public SensorObject {
public:
    using SensorObject::SensorObject;

    // A StatusEvent "status" with "Geolocation.Muted" or
    // "Geolocation.Unmuted", level "status".
    void dispatchMuteStatus(bool muted);

protected:
    void deliverSample(const SensorEventInfo& sample) override;
    SensorEventSource* getSource() override;
};

}  // namespace PlayerScript
