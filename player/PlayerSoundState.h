// PlayerSoundState: what the mixer reads and reports of one player: the
// global sound transform (SoundMixer's), the mute and sound-suspended flags
// that the platform's notifications set, the count of active sounds, and the
// completion list of channels that played to their end, which the player's
// idle step takes to raise their completion events.
//
// The output thread reads the flags and the transform while it mixes: the
// flags are atomics, the transform is read and written under the sound lock.
#pragma once

#include <atomic>
#include <mutex>
#include <cstdint>
#include <vector>

#include "media/audio/SoundXform.h"
#include "platform/ios/system/PlatformCriticalSection.h"

class CSoundChannel;

class PlayerSoundState {
public:
    // The sound lock of the platform globals, which guards the transform.
    explicit PlayerSoundState(PlatformCriticalSection* soundLock) : m_soundLock(soundLock) {}
    PlayerSoundState(const PlayerSoundState&) = delete;
    PlayerSoundState& operator=(const PlayerSoundState&) = delete;

    // Read by the mixer under the sound lock.
    const SoundXform& transform() const { return m_transform; }
    // A copy for the threads that decode streams' audio outside the
    // mixer: the transform's own lock, which nothing is taken under, so
    // they never wait on the mixer's sound lock.
    SoundXform transformCopy() const;
    void setTransform(const SoundXform& xform);

    // SoundMixer.bufferTime: seconds of stream sound buffered ahead.
    int32_t streamBufferTime() const { return m_streamBufferTime; }
    void setStreamBufferTime(int32_t seconds) { m_streamBufferTime = seconds; }

    bool isMuted() const { return m_muted.load(std::memory_order_relaxed); }
    void setMuted(bool muted) { m_muted.store(muted, std::memory_order_relaxed); }
    bool isSuspended() const { return m_suspended.load(std::memory_order_relaxed); }
    void setSuspended(bool suspended) { m_suspended.store(suspended, std::memory_order_relaxed); }

    // The player's sound output switch: with the output off no stream sound
    // starts from a timeline's blocks. Off is not the default.
    bool isOutputOff() const { return m_outputOff.load(std::memory_order_relaxed); }
    void setOutputOff(bool off) { m_outputOff.store(off, std::memory_order_relaxed); }

    // Main thread: a sound became active (or stopped, never below zero).
    void noteActivity(bool active);
    bool isActive() const { return m_activeCount > 0; }
    int32_t activeCount() const { return m_activeCount; }

    // The level of the next sound file a legacy sound object loads: levels
    // above the ones script may name, so that no load lands on content
    // (the root movie's level 0 above all); after the last it starts over.
    int32_t nextSoundLoadNumber();
    static constexpr int32_t kFirstSoundLoadLevel = 0x7F000000;

    // A completed channel, with the reference the mixer's list held.
    void queueCompletion(CSoundChannel* channel);
    // Takes the whole list; the taker raises the completion events and
    // releases the channels.
    std::vector<CSoundChannel*> takeCompletions();

private:
    PlatformCriticalSection* m_soundLock;
    mutable std::mutex m_transformLock;
    SoundXform m_transform;
    int32_t m_streamBufferTime = 5;
    std::atomic<bool> m_muted{false};
    std::atomic<bool> m_suspended{false};
    std::atomic<bool> m_outputOff{false};
    int32_t m_activeCount = 0;
    int32_t m_nextSoundLoad = kFirstSoundLoadLevel;
    PlatformCriticalSection m_completionLock;
    std::vector<CSoundChannel*> m_completions;
};
