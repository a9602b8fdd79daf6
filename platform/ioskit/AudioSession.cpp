#include "platform/ioskit/AudioSession.h"

#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/ScopedMutex.h"

namespace ioskit {

AudioSession& AudioSession::shared() {
    // Never destroyed: the runtime's tear-down at process exit still uses it.
    static AudioSession* session = new AudioSession;
    return *session;
}

int32_t AudioSession::initialize(AudioSessionInterruptionListener listener, void* userData) {
    ScopedMutex hold(&m_lock);
    if (m_initialized)
        return kAudioSessionAlreadyInitialized;
    m_initialized = true;
    m_interruptionListener = listener;
    m_interruptionUserData = userData;
    return kAudioStatusOk;
}

int32_t AudioSession::setActive(bool active) {
    ScopedMutex hold(&m_lock);
    if (active && m_refuseActivation)
        return kAudioSessionCannotActivate;
    m_active = active;
    return kAudioStatusOk;
}

bool AudioSession::isActive() const {
    ScopedMutex hold(&m_lock);
    return m_active;
}

int32_t AudioSession::setCategory(uint32_t category) {
    ScopedMutex hold(&m_lock);
    if (!m_initialized)
        return kAudioSessionNotInitialized;
    m_category = category;
    return kAudioStatusOk;
}

uint32_t AudioSession::category() const {
    ScopedMutex hold(&m_lock);
    return m_category;
}

int32_t AudioSession::setMixWithOthers(bool mix) {
    ScopedMutex hold(&m_lock);
    if (!m_initialized)
        return kAudioSessionNotInitialized;
    m_mixWithOthers = mix;
    return kAudioStatusOk;
}

bool AudioSession::mixesWithOthers() const {
    ScopedMutex hold(&m_lock);
    return m_mixWithOthers;
}

int32_t AudioSession::setBluetoothInput(bool allow) {
    ScopedMutex hold(&m_lock);
    if (!m_initialized)
        return kAudioSessionNotInitialized;
    m_bluetoothInput = allow;
    return kAudioStatusOk;
}

bool AudioSession::allowsBluetoothInput() const {
    ScopedMutex hold(&m_lock);
    return m_bluetoothInput;
}

int32_t AudioSession::getRouteOverride(uint32_t* route) const {
    ScopedMutex hold(&m_lock);
    if (!m_initialized)
        return kAudioSessionNotInitialized;
    *route = m_routeOverride;
    return kAudioStatusOk;
}

int32_t AudioSession::setRouteOverride(uint32_t route) {
    ScopedMutex hold(&m_lock);
    if (!m_initialized)
        return kAudioSessionNotInitialized;
    m_routeOverride = route;
    m_routeOverrideWrites++;
    return kAudioStatusOk;
}

int32_t AudioSession::routeOverrideWrites() const {
    ScopedMutex hold(&m_lock);
    return m_routeOverrideWrites;
}

int32_t AudioSession::addRouteChangeListener(AudioSessionRouteChangeListener listener, void* clientData) {
    ScopedMutex hold(&m_lock);
    if (!m_initialized)
        return kAudioSessionNotInitialized;
    m_routeListener = listener;
    m_routeClientData = clientData;
    return kAudioStatusOk;
}

void AudioSession::beginInterruption() {
    AudioQueue::interruptAll();
    AudioSessionInterruptionListener listener;
    void* userData;
    {
        ScopedMutex hold(&m_lock);
        m_active = false;
        listener = m_interruptionListener;
        userData = m_interruptionUserData;
    }
    if (listener != nullptr)
        listener(userData, kAudioSessionBeginInterruption);
}

void AudioSession::endInterruption() {
    AudioSessionInterruptionListener listener;
    void* userData;
    {
        ScopedMutex hold(&m_lock);
        listener = m_interruptionListener;
        userData = m_interruptionUserData;
    }
    if (listener != nullptr)
        listener(userData, kAudioSessionEndInterruption);
}

void AudioSession::changeRoute(int32_t reason) {
    AudioSessionRouteChangeListener listener;
    void* clientData;
    {
        ScopedMutex hold(&m_lock);
        listener = m_routeListener;
        clientData = m_routeClientData;
    }
    if (listener != nullptr)
        listener(clientData, reason);
}

void AudioSession::refuseActivation(bool refuse) {
    ScopedMutex hold(&m_lock);
    m_refuseActivation = refuse;
}

}  // namespace ioskit
