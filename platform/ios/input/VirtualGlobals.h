// VirtualGlobals: the platform's device services, held by the platform
// globals: which sensors the device has, and the one
// event source of each sensor kind, made on first request. The
// accelerometer source goes when its last object leaves; the geolocation
// source stays for reuse until the process ends.
#pragma once

#include <cstdint>
#include <memory>

class CTGlobals;
class CorePlayer;
class SensorEventSource;

class VirtualGlobals {
public:
    explicit VirtualGlobals(CTGlobals* globals);
    ~VirtualGlobals();
    VirtualGlobals(const VirtualGlobals&) = delete;
    VirtualGlobals& operator=(const VirtualGlobals&) = delete;

    bool accelerometerSupported() const { return true; }
    bool geolocationSupported() const { return true; }

    SensorEventSource* accelerometerSource();
    SensorEventSource* geolocationSource();
    // A source whose last object left: the accelerometer source is deleted,
    // any other stays.
    void releaseSource(SensorEventSource* source);
    // Stores the mute state every sensor follows (CTGlobals::sensorMute):
    // 0 unmuted, 1 muted, CTGlobals::kSensorMuteUnset each source decides.
    void setSensorMute(uint8_t mute);
    // Takes every sensor object of a stopping player out of the sources.
    void releasePlayerSensors(CorePlayer* player);

private:
    CTGlobals* m_globals;
    std::unique_ptr<SensorEventSource> m_accelerometer;
    std::unique_ptr<SensorEventSource> m_geolocation;
};
