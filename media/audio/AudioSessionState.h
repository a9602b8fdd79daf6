// The engine's side of the application's audio session, shared by the sound
// output, the media-stream output and the microphone: it initialises the
// session once, chooses its category from the playback mode and whether a
// microphone records, overrides the route to the speaker where the category
// would use the receiver, follows route changes, and fans interruptions out
// to every registered listener.
//
// The state is read on the session's callback threads and the output
// thread: its fields are atomics.
#pragma once

#include <atomic>
#include <cstdint>

struct AudioSessionState {
    std::atomic<bool> sessionInitialised{false};
    std::atomic<bool> headphonesConnected{false};
    std::atomic<int32_t> sessionPlaybackMode{0};  // 0 media, 1 voice, 2 ambient
    std::atomic<bool> speakerphoneForVoice{false};
    std::atomic<int32_t> activeMicrophones{0};
    std::atomic<bool> routeListenerAdded{false};
};

// The process's state.
AudioSessionState& audioSessionState();

using InterruptionListenerFunction = void (*)(void* clientData, uint32_t state);

// Once per process (again after a failure): initialises the session and
// sets the media-playback category.
void initAudioSession();
// The session's route is one of the headphone routes (compared exactly).
bool isHeadsetRoute();
bool isHeadsetRouteName(const char* route);
// While no microphone records: sets the category (mixing with others for
// media playback and play-and-record, Bluetooth input for the latter); then
// in every case applies the route override. A failed write returns its
// status and stops the call.
int32_t setAudioCategory(uint32_t category);
// Speaker or none, by playback mode, microphones, headphones and the
// speakerphone flag; written only when the read failed or the value differs.
int32_t applyRouteOverride();
// Once per process.
void addRouteChangeListener();
// Reason 1 (new device) connects headphones, 2 (old device gone)
// disconnects them; either re-applies the route override.
void routeChangeCallback(void* clientData, int32_t reason);
void addInterruptionListener(InterruptionListenerFunction function, void* clientData);
// Removes the first listener holding exactly that pair.
void removeInterruptionListener(InterruptionListenerFunction function, void* clientData);
// Calls every listener with the state (1 begins an interruption, 0 ends it).
void audioSessionInterruptionCallback(void* userData, uint32_t state);
