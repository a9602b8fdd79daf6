// CTAccelerometerEventSource: the accelerometer's event source. While
// objects are registered its delegate receives the device's readings and
// turns each into the sample: milliseconds, the axes negated and then
// turned with the interface orientation, so that x and y follow the
// stage's axes however the phone is held.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ios/input/SensorEventSource.h"

class CTAccelerometerDelegate;

class CTAccelerometerEventSource final : public SensorEventSource {
public:
    explicit CTAccelerometerEventSource(CTGlobals* globals);
    ~CTAccelerometerEventSource() override;

    // The user's mute setting first, then the base rule.
    bool isMuted() override;
    // Copies the sample and turns x and y with the orientation.
    void adoptSample(const SensorEventInfo& other) override;
    // The interface orientation of the first player's stage view, else 1.
    void refreshOrientation();

protected:
    void start() override;
    void stop() override;
    void setPlatformInterval(double ms) override;
    bool secondMuteTest() override;

private:
    uint32_t m_orientation = 1;
    std::unique_ptr<CTAccelerometerDelegate> m_delegate;
};
