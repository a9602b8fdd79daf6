#include "media/audio/StreamAudioRegistry.h"

#include "media/audio/StreamAudioOutput.h"

// Never destroyed: outputs of players closed at the process's exit leave it
// after the statics have gone.
StreamAudioRegistry& StreamAudioRegistry::shared() {
    static StreamAudioRegistry* const registry = new StreamAudioRegistry;
    return *registry;
}

void StreamAudioRegistry::add(StreamAudioOutput* output) {
    CriticalSectionHolder hold(&m_lock);
    output->m_nextOutput = m_head;
    m_head = output;
}

void StreamAudioRegistry::remove(StreamAudioOutput* output) {
    CriticalSectionHolder hold(&m_lock);
    for (StreamAudioOutput** link = &m_head; *link != nullptr; link = &(*link)->m_nextOutput) {
        if (*link == output) {
            *link = output->m_nextOutput;
            output->m_nextOutput = nullptr;
            return;
        }
    }
}

bool StreamAudioRegistry::allEnded() {
    CriticalSectionHolder hold(&m_lock);
    for (StreamAudioOutput* output = m_head; output != nullptr; output = output->m_nextOutput) {
        if (!output->isEnded())
            return false;
    }
    return true;
}
