#include "media/audio/AudioSessionState.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/AudioSession.h"

namespace {

constexpr const char* kHeadphoneRoutes[] = {
    "Headset", "HeadsetBT", "Headphone", "HeadphonesBT", "HeadphonesAndMicrophone", "HeadsetInOut"};

struct InterruptionListener {
    InterruptionListenerFunction function;
    void* clientData;
};

std::mutex g_listenersLock;
std::vector<InterruptionListener>& interruptionListeners() {
    static std::vector<InterruptionListener> listeners;
    return listeners;
}

}  // namespace

AudioSessionState& audioSessionState() {
    // Never destroyed: the runtime's tear-down at process exit still uses it.
    static AudioSessionState* state = new AudioSessionState;
    return *state;
}

void initAudioSession() {
    AudioSessionState& state = audioSessionState();
    if (state.sessionInitialised)
        return;
    const int32_t status =
        ioskit::AudioSession::shared().initialize(&audioSessionInterruptionCallback, nullptr);
    if (status != ioskit::kAudioStatusOk && status != ioskit::kAudioSessionAlreadyInitialized)
        return;
    state.sessionInitialised = true;
    state.headphonesConnected = isHeadsetRoute();
    setAudioCategory(ioskit::kAudioSessionCategoryMediaPlayback);
}

bool isHeadsetRouteName(const char* route) {
    if (route == nullptr || route[0] == 0)
        return false;
    for (const char* name : kHeadphoneRoutes) {
        if (std::strcmp(route, name) == 0)
            return true;
    }
    return false;
}

bool isHeadsetRoute() {
    return isHeadsetRouteName(ioskit::AudioSession::shared().route());
}

int32_t setAudioCategory(uint32_t category) {
    ioskit::AudioSession& session = ioskit::AudioSession::shared();
    if (audioSessionState().activeMicrophones < 1) {
        int32_t status = session.setCategory(category);
        if (status != ioskit::kAudioStatusOk)
            return status;
        if (category == ioskit::kAudioSessionCategoryMediaPlayback ||
            category == ioskit::kAudioSessionCategoryPlayAndRecord) {
            status = session.setMixWithOthers(true);
            if (status != ioskit::kAudioStatusOk)
                return status;
        }
        if (category == ioskit::kAudioSessionCategoryPlayAndRecord) {
            status = session.setBluetoothInput(true);
            if (status != ioskit::kAudioStatusOk)
                return status;
        }
    }
    applyRouteOverride();
    return ioskit::kAudioStatusOk;
}

int32_t applyRouteOverride() {
    AudioSessionState& state = audioSessionState();
    ioskit::AudioSession& session = ioskit::AudioSession::shared();
    uint32_t current = 0;
    const int32_t readStatus = session.getRouteOverride(&current);
    uint32_t wanted;
    switch (state.sessionPlaybackMode) {
        case 0:
        case 2:
            if (state.activeMicrophones < 1)
                return ioskit::kAudioStatusOk;
            wanted = state.headphonesConnected ? ioskit::kAudioSessionOverrideAudioRouteNone
                                               : ioskit::kAudioSessionOverrideAudioRouteSpeaker;
            break;
        case 1:
            wanted = state.speakerphoneForVoice ? ioskit::kAudioSessionOverrideAudioRouteSpeaker
                                                : ioskit::kAudioSessionOverrideAudioRouteNone;
            break;
        default:
            return readStatus;
    }
    if (readStatus != ioskit::kAudioStatusOk || current != wanted)
        return session.setRouteOverride(wanted);
    return ioskit::kAudioStatusOk;
}

void addRouteChangeListener() {
    AudioSessionState& state = audioSessionState();
    if (state.routeListenerAdded)
        return;
    if (ioskit::AudioSession::shared().addRouteChangeListener(&routeChangeCallback, nullptr) ==
        ioskit::kAudioStatusOk)
        state.routeListenerAdded = true;
}

void routeChangeCallback(void*, int32_t reason) {
    AudioSessionState& state = audioSessionState();
    if (reason == ioskit::kAudioSessionRouteChangeNewDeviceAvailable)
        state.headphonesConnected = true;
    else if (reason == ioskit::kAudioSessionRouteChangeOldDeviceUnavailable)
        state.headphonesConnected = false;
    else
        return;
    applyRouteOverride();
}

void addInterruptionListener(InterruptionListenerFunction function, void* clientData) {
    std::lock_guard<std::mutex> hold(g_listenersLock);
    interruptionListeners().push_back(InterruptionListener{function, clientData});
}

void removeInterruptionListener(InterruptionListenerFunction function, void* clientData) {
    std::lock_guard<std::mutex> hold(g_listenersLock);
    std::vector<InterruptionListener>& listeners = interruptionListeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->function == function && it->clientData == clientData) {
            listeners.erase(it);
            return;
        }
    }
}

void audioSessionInterruptionCallback(void*, uint32_t state) {
    std::vector<InterruptionListener> listeners;
    {
        std::lock_guard<std::mutex> hold(g_listenersLock);
        listeners = interruptionListeners();
    }
    for (const InterruptionListener& listener : listeners)
        listener.function(listener.clientData, state);
}
