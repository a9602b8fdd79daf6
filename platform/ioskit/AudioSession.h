// AudioSession: the application's audio session: its category and options,
// the output route and its override, and the system's notices: interruptions
// (another application took the audio) and route changes (headphones plugged
// in or pulled out). Here the system never sends a notice by itself: tests
// inject them, and the route is the built-in speaker.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace ioskit {

// Interruption states.
constexpr uint32_t kAudioSessionBeginInterruption = 1;
constexpr uint32_t kAudioSessionEndInterruption = 0;
// Categories.
constexpr uint32_t kAudioSessionCategoryMediaPlayback = 0x6D656469;  // 'medi'
constexpr uint32_t kAudioSessionCategoryAmbientSound = 0x616D6269;   // 'ambi'
constexpr uint32_t kAudioSessionCategoryPlayAndRecord = 0x706C6172;  // 'plar'
// Route overrides.
constexpr uint32_t kAudioSessionOverrideAudioRouteNone = 0;
constexpr uint32_t kAudioSessionOverrideAudioRouteSpeaker = 0x73706B72;  // 'spkr'
// Route-change reasons.
constexpr int32_t kAudioSessionRouteChangeNewDeviceAvailable = 1;
constexpr int32_t kAudioSessionRouteChangeOldDeviceUnavailable = 2;
// Statuses.
constexpr int32_t kAudioSessionAlreadyInitialized = 0x696E6974;  // 'init'
constexpr int32_t kAudioSessionNotInitialized = 0x21696E69;      // '!ini'
constexpr int32_t kAudioSessionCannotActivate = 0x21616374;      // '!act'

using AudioSessionInterruptionListener = void (*)(void* userData, uint32_t state);
using AudioSessionRouteChangeListener = void (*)(void* clientData, int32_t reason);

class AudioSession {
public:
    static constexpr const char* kSpeakerRoute = "Speaker";

    static AudioSession& shared();

    // Once per process; later calls answer kAudioSessionAlreadyInitialized.
    int32_t initialize(AudioSessionInterruptionListener listener, void* userData);
    // Active from the start; an interruption deactivates the session.
    int32_t setActive(bool active);
    bool isActive() const;

    int32_t setCategory(uint32_t category);
    uint32_t category() const;
    int32_t setMixWithOthers(bool mix);
    bool mixesWithOthers() const;
    int32_t setBluetoothInput(bool allow);
    bool allowsBluetoothInput() const;
    int32_t getRouteOverride(uint32_t* route) const;
    int32_t setRouteOverride(uint32_t route);
    // Writes of the route override so far.
    int32_t routeOverrideWrites() const;
    // The current route's name.
    const char* route() const { return kSpeakerRoute; }
    int32_t addRouteChangeListener(AudioSessionRouteChangeListener listener, void* clientData);

    // ---- What the system does, injected by tests (on the calling thread) ----
    // Halts every running audio queue, deactivates the session and tells
    // the listener.
    void beginInterruption();
    void endInterruption();
    void changeRoute(int32_t reason);
    // While set, activating the session fails.
    void refuseActivation(bool refuse);

private:
    AudioSession() = default;

    mutable pthread_mutex_t m_lock = PTHREAD_MUTEX_INITIALIZER;
    bool m_initialized = false;
    bool m_active = true;
    bool m_refuseActivation = false;
    AudioSessionInterruptionListener m_interruptionListener = nullptr;
    void* m_interruptionUserData = nullptr;
    AudioSessionRouteChangeListener m_routeListener = nullptr;
    void* m_routeClientData = nullptr;
    uint32_t m_category = kAudioSessionCategoryMediaPlayback;
    bool m_mixWithOthers = false;
    bool m_bluetoothInput = false;
    uint32_t m_routeOverride = kAudioSessionOverrideAudioRouteNone;
    int32_t m_routeOverrideWrites = 0;
};

}  // namespace ioskit
