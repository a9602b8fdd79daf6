// SensorEventSource: what the sensor objects of one kind share: the
// platform sensor, started while objects are registered, its latest
// sample, and the update interval it runs at (the smallest any registered
// object asks for). The accelerometer and geolocation sources derive from
// it.
//
// A registered object is held by a counted reference in a root of its
// player's collector, so it lives while it listens; its player's stop
// takes its objects out (VirtualGlobals::releasePlayerSensors).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ios/input/SensorEventInfo.h"

class CTGlobals;
class CorePlayer;

namespace PlayerScript {
class SensorObject;
}

class SensorEventSource {
public:
    // No sensor asks for anything: one day.
    static constexpr double kIdleIntervalMs = 86400000;

    SensorEventSource(CTGlobals* globals, int32_t valueCount);
    virtual ~SensorEventSource();
    SensorEventSource(const SensorEventSource&) = delete;
    SensorEventSource& operator=(const SensorEventSource&) = delete;

    // Appends the object; the first one starts the platform sensor.
    void addSensor(PlayerScript::SensorObject* object);
    // Takes the object out (the others keep their order); the last one
    // stops the sensor and gives the source back to the device services.
    // The source may be deleted on return.
    void removeSensor(PlayerScript::SensorObject* object);
    // Takes out every object of the player (its stop).
    void removeSensorsOf(CorePlayer* player);
    // The smallest requested interval of the registered objects, passed on
    // to the platform.
    void updateInterval();
    virtual bool isMuted();
    SensorEventInfo& sample() { return m_sample; }
    // Takes a sample the platform made.
    virtual void adoptSample(const SensorEventInfo& other) { m_sample.copyFrom(other); }

    int32_t sensorCount() const { return int32_t(m_registrations.size()); }
    PlayerScript::SensorObject* sensorAt(int32_t index) const;
    // The player of the first registered object, or null.
    CorePlayer* firstPlayer() const;
    double interval() const { return m_interval; }

protected:
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void setPlatformInterval(double ms) = 0;
    virtual bool firstMuteTest() { return false; }
    virtual bool secondMuteTest() { return false; }

    CTGlobals* globals() const { return m_globals; }

private:
    class Registration;

    void removeAt(size_t index);

    CTGlobals* m_globals;
    std::vector<Registration*> m_registrations;
    double m_interval = kIdleIntervalMs;
    SensorEventInfo m_sample;
};
