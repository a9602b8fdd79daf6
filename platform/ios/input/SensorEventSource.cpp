#include "platform/ios/input/SensorEventSource.h"

#include <algorithm>

#include "memory/GCRoot.h"
#include "memory/RCMember.h"
#include "platform/ios/input/SensorObject.h"
#include "platform/ios/input/VirtualGlobals.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"

// A registered object's counted reference, in a root of its collector.
class SensorEventSource::Registration : public TXgc::GCRoot {
public:
    explicit Registration(PlayerScript::SensorObject* sensor) : GCRoot(TXgc::GCBase::gcOf(sensor)) {
        object = sensor;
    }
    TXgc::RCMember<PlayerScript::SensorObject> object;
};

SensorEventSource::SensorEventSource(CTGlobals* globals, int32_t valueCount)
    : m_globals(globals), m_sample(valueCount) {
    m_registrations.reserve(128);
}

SensorEventSource::~SensorEventSource() {
    for (Registration* registration : m_registrations)
        delete registration;
}

PlayerScript::SensorObject* SensorEventSource::sensorAt(int32_t index) const {
    return m_registrations[size_t(index)]->object.value();
}

CorePlayer* SensorEventSource::firstPlayer() const {
    return m_registrations.empty() ? nullptr : sensorAt(0)->player();
}

void SensorEventSource::addSensor(PlayerScript::SensorObject* object) {
    m_registrations.push_back(new Registration(object));
    if (m_registrations.size() == 1) {
        updateInterval();
        start();
    }
}

void SensorEventSource::removeSensor(PlayerScript::SensorObject* object) {
    auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                              [object](Registration* registration) { return registration->object.value() == object; });
    if (found != m_registrations.end())
        removeAt(size_t(found - m_registrations.begin()));
    updateInterval();
    if (m_registrations.empty()) {
        stop();
        m_globals->deviceServices().releaseSource(this);
    }
}

void SensorEventSource::removeSensorsOf(CorePlayer* player) {
    // From the end: the source can only empty (and go) with index 0, after
    // which the loop reads nothing of it.
    for (int32_t i = sensorCount() - 1; i >= 0; i--) {
        PlayerScript::SensorObject* object = sensorAt(i);
        if (object->player() == player)
            object->leaveSource();
    }
}

void SensorEventSource::removeAt(size_t index) {
    Registration* registration = m_registrations[index];
    m_registrations.erase(m_registrations.begin() + std::ptrdiff_t(index));
    delete registration;
}

void SensorEventSource::updateInterval() {
    m_interval = kIdleIntervalMs;
    for (Registration* registration : m_registrations)
        m_interval = std::min(m_interval, registration->object->requestedInterval());
    setPlatformInterval(m_interval);
}

bool SensorEventSource::isMuted() {
    const uint8_t mute = m_globals->sensorMute;
    if (mute != CTGlobals::kSensorMuteUnset)
        return mute != 0;
    return secondMuteTest() || firstMuteTest();
}
