#include "platform/ios/input/VirtualGlobals.h"

#include "platform/ios/input/CTAccelerometerEventSource.h"
#include "platform/ios/input/CTGeolocationEventSource.h"
#include "platform/ios/player/CTGlobals.h"

VirtualGlobals::VirtualGlobals(CTGlobals* globals) : m_globals(globals) {}

VirtualGlobals::~VirtualGlobals() = default;

SensorEventSource* VirtualGlobals::accelerometerSource() {
    if (m_accelerometer == nullptr)
        m_accelerometer = std::make_unique<CTAccelerometerEventSource>(m_globals);
    return m_accelerometer.get();
}

SensorEventSource* VirtualGlobals::geolocationSource() {
    if (m_geolocation == nullptr)
        m_geolocation = std::make_unique<CTGeolocationEventSource>(m_globals);
    return m_geolocation.get();
}

void VirtualGlobals::releaseSource(SensorEventSource* source) {
    if (source == m_accelerometer.get())
        m_accelerometer.reset();
}

void VirtualGlobals::releasePlayerSensors(CorePlayer* player) {
    // The accelerometer source may go while its objects leave.
    if (SensorEventSource* accelerometer = m_accelerometer.get())
        accelerometer->removeSensorsOf(player);
    if (m_geolocation != nullptr)
        m_geolocation->removeSensorsOf(player);
}

void VirtualGlobals::setSensorMute(uint8_t mute) {
    m_globals->sensorMute = mute;
}
