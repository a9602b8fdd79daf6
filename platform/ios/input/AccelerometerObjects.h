// The engine sides of zarvo.sensors.Accelerometer: its class answers
// whether the device has one; an instance is a sensor object over the
// accelerometer's source that dispatches AccelerometerEvents.
#pragma once

#include "platform/ios/input/SensorObject.h"

namespace PlayerScript {

class AccelerometerClass final : public Nerith::ClassClosure {
public:
    explicit AccelerometerClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    bool get_isSupported();
};

class AccelerometerObject final : public SensorObject {
public:
    using SensorObject::SensorObject;

protected:
    void deliverSample(const SensorEventInfo& sample) override;
    SensorEventSource* getSource() override;
};

}  // namespace PlayerScript
