// StreamAudioRegistry: every media-stream audio output of the process, so
// that the microphone's echo suppression can tell whether any plays.
#pragma once

#include "platform/ios/system/PlatformCriticalSection.h"

class StreamAudioOutput;

class StreamAudioRegistry {
public:
    // The process's registry.
    static StreamAudioRegistry& shared();

    void add(StreamAudioOutput* output);
    void remove(StreamAudioOutput* output);
    // True when every listed output's last message was empty (or none is
    // listed).
    bool allEnded();

private:
    StreamAudioOutput* m_head = nullptr;
    PlatformCriticalSection m_lock;
};
