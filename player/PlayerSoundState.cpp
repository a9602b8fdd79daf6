#include "player/PlayerSoundState.h"

#include <utility>

SoundXform PlayerSoundState::transformCopy() const {
    std::lock_guard<std::mutex> hold(m_transformLock);
    return m_transform;
}

void PlayerSoundState::setTransform(const SoundXform& xform) {
    CriticalSectionHolder hold(m_soundLock);
    std::lock_guard<std::mutex> copyHold(m_transformLock);
    m_transform = xform;
}

void PlayerSoundState::noteActivity(bool active) {
    if (active)
        m_activeCount++;
    else if (m_activeCount > 0)
        m_activeCount--;
}

void PlayerSoundState::queueCompletion(CSoundChannel* channel) {
    CriticalSectionHolder hold(&m_completionLock);
    m_completions.push_back(channel);
}

std::vector<CSoundChannel*> PlayerSoundState::takeCompletions() {
    CriticalSectionHolder hold(&m_completionLock);
    return std::exchange(m_completions, {});
}

int32_t PlayerSoundState::nextSoundLoadNumber() {
    const int32_t number = m_nextSoundLoad;
    m_nextSoundLoad = number == INT32_MAX ? kFirstSoundLoadLevel : number + 1;
    return number;
}
