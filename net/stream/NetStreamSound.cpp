// A stream's audio through the mixer: the mixer's pulls read PCM from the
// component, keep the play clock on the audio heard and buffer again when
// the component runs dry; the component plays at the stream's volume.
// Zero-buffer audio goes to the timelines the sound is attached to, else
// to the live sound player.
#include <algorithm>
#include <cstdlib>

#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "net/stream/NetStreamEngine.h"

namespace {

// Bytes per frame by the flags' low two bits: 8-bit mono, 8-bit stereo,
// 16-bit mono, 16-bit stereo.
constexpr int32_t kFrameBytes[4] = {1, 2, 2, 4};
// The audio codec word of AAC.
constexpr int32_t kAacWord = 0xA0;
// Below this much buffered a dry component means the stream ran out.
constexpr uint32_t kStarvedBelowMs = 199;

int32_t flagsOfFormat(const OutputFormat& format) {
    int32_t rateBits = 12;
    if (format.sampleRate == 5512 || format.sampleRate == 5513)
        rateBits = 0;
    else if (format.sampleRate == 11025)
        rateBits = 4;
    else if (format.sampleRate == 22050)
        rateBits = 8;
    return rateBits | (format.bytesPerSample != 1 ? 2 : 0) | (format.channels != 1 ? 1 : 0);
}

}  // namespace

void NetStreamEngine::setAudioChannel(StreamAudioChannel* channel) {
    CriticalSectionHolder decode(&m_decodeLock);
    m_audioChannel.store(channel);
    m_samplesDelivered.store(0);
}

void NetStreamEngine::setSoundXform(const SoundXform& xform) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_soundXform = xform;
        m_soundXformSet = true;
    }
    if (m_soundOutput)
        m_soundOutput->setTransform(xform);
}

void NetStreamEngine::setSoundOutput(std::unique_ptr<StreamSoundOutput> output) {
    stopAudioChannel();
    // The live player the old output made plays no more.
    destroyLiveSound();
    m_soundOutput = std::move(output);
}

void NetStreamEngine::startAudioChannel() {
    stopAudioChannel();
    if (!m_soundOutput || m_audioDisabled.load() || m_audioCodecByte.load() == kNoTrack)
        return;
    StreamAudioChannel* channel = m_soundOutput->startChannel(flagsOfFormat(outputFormat()), soundXform());
    if (channel == nullptr) {
        m_audioDisabled.store(true);
        m_audioCodecByte.store(kNoTrack);
        CriticalSectionHolder hold(&m_buffer.lock());
        while (MediaMessage* audio = m_buffer.popHead(MediaMessage::kKindAudio))
            MediaMessage::release(audio);
        return;
    }
    // The new channel's count starts at 0: no pull of an earlier one counts.
    m_lastAudioReadWall.store(-1);
    setAudioChannel(channel);
}

void NetStreamEngine::stopAudioChannel() {
    if (!m_soundOutput || m_audioChannel.load() == nullptr)
        return;
    setAudioChannel(nullptr);
    m_soundOutput->stopChannel();
}

bool NetStreamEngine::audioClock(int64_t* samplesPlayed, int32_t* lastPullMs, bool* drained) {
    StreamAudioChannel* channel = m_audioChannel.load();
    if (channel == nullptr)
        return false;
    *samplesPlayed = channel->playedSamples();
    *lastPullMs = m_lastAudioReadWall.load();
    *drained = m_decoderEvents.drained.load();
    return true;
}

int32_t NetStreamEngine::readStreamAudio(uint8_t* buffer, int32_t frames) {
    CriticalSectionHolder decode(&m_decodeLock);
    if (frames <= 0 || m_paused.load() || m_timeJumpPending.load())
        return 0;
    StreamAudioChannel* channel = m_audioChannel.load();
    const int32_t flags = channel != nullptr ? channel->formatFlags() : flagsOfFormat(outputFormat());
    const int32_t frameBytes = kFrameBytes[flags & 3];
    AudioReadRequest request{buffer, uint32_t(frames) * uint32_t(frameBytes), 0, 0};
    const bool read = m_component->readAudio(request) != 0;
    const int32_t produced = int32_t(request.produced / uint32_t(frameBytes));
    if (read && produced > 0) {
        m_lastAudioReadTime.store(request.mediaTimeMs);
        m_lastAudioReadWall.store(nowMs());
    }
    if (channel == nullptr)
        return produced;
    if (produced > 0) {
        const int32_t lastRead = m_lastAudioReadTime.load();
        const int32_t drift =
            m_buffer.clockMediaStart() + int32_t(m_samplesDelivered.load() * 10 / 441) - lastRead;
        if (std::abs(drift) > kDriftToleranceMs && lastRead != 0)
            m_buffer.shiftClockMediaStart(-drift);
        const int shift = 3 - ((flags >> 2) & 3);
        int64_t delivered = m_samplesDelivered.load() + (int64_t(produced) << shift);
        if (delivered > kHourOfSamples) {
            delivered -= kHourOfSamples;
            channel->subtractPlayedSamples(kHourOfSamples);
            m_buffer.shiftClockMediaStart(kHourMs);
        }
        m_samplesDelivered.store(delivered);
        return produced;
    }
    if (m_lastAudioReadTime.load() != 0 && m_buffer.bufferTimeUnlocked() != 0 &&
        m_buffer.bufferedLength(true) <= kStarvedBelowMs && !m_buffer.endOfStream() && !m_audioEndMarked.load()) {
        m_buffer.enterBuffering();
        channel->markStarved();
        m_timeJumpPending.store(true);
    }
    if (m_decoderEvents.drained.load()) {
        channel->markDrained();
        m_lastAudioReadTime.store(m_lastAudioFedTime.load());
    }
    return produced;
}

void NetStreamEngine::pushVolume(bool force, int32_t globalVolume) {
    const int32_t volume = soundXform().volume * globalVolume / 100;
    if (volume == m_lastVolume && !force)
        return;
    m_component->setVolume(volume & 0xFF);
    m_lastVolume = volume;
}

// ---- The live sound player ----

void NetStreamEngine::ensureSoundChannel() {
    if (!directFeed()) {
        destroyLiveSound();
        return;
    }
    std::lock_guard<std::mutex> hold(m_liveSoundLock);
    if (!m_liveSound && m_soundOutput)
        m_liveSound = m_soundOutput->makeLiveSound();
    if (m_liveSound)
        m_liveSound->refreshClipTransform();
}

void NetStreamEngine::destroyLiveSound() {
    std::unique_ptr<StreamLiveSound> gone;
    {
        std::lock_guard<std::mutex> hold(m_liveSoundLock);
        gone = std::move(m_liveSound);
    }
    // Out of the feeder's reach now: it stops outside the lock.
}

std::optional<bool> NetStreamEngine::audioSourceJitterBuffer() {
    std::lock_guard<std::mutex> hold(m_liveSoundLock);
    if (!m_liveSound)
        return std::nullopt;
    return m_liveSound->usesJitterBuffer();
}

void NetStreamEngine::setAudioSourceJitterBuffer(bool on) {
    std::lock_guard<std::mutex> hold(m_liveSoundLock);
    if (!m_liveSound)
        return;
    m_liveSound->setJitterBuffer(on);
    setJitterBufferOption(on);
}

bool NetStreamEngine::hasLiveSound() {
    std::lock_guard<std::mutex> hold(m_liveSoundLock);
    return m_liveSound != nullptr;
}

bool NetStreamEngine::liveSoundTakesAudio() {
    return directFeed() && !m_appendBytesMode.load() && hasLiveSound();
}

void NetStreamEngine::playOnLiveSound(MediaMessage* message) {
    if (message->length() == 0) {
        m_audioCodecByte.store(kNoTrack);
        m_pendingAudioFlags.store(kNoTrack);
    } else if (m_audioCodecByte.load() == kAacWord && message->length() >= 2 &&
               (message->data()[0] & 0xF0) == kAacWord && message->data()[1] == 0) {
        // The AAC header in force: a seek sends it to a decoder again.
        MediaSample* config = MediaSample::fromMessage(message->clone(nullptr));
        config->sampleClass = MediaSample::kConfiguration;
        config->headerSize = 2;
        if (m_savedAacConfig != nullptr)
            m_savedAacConfig->release();
        m_savedAacConfig = config;
    }
    const SoundXform transform = soundXform();
    bool transformSet;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        transformSet = m_soundXformSet;
    }
    std::lock_guard<std::mutex> hold(m_liveSoundLock);
    if (!m_liveSound) {
        MediaMessage::release(message);
        return;
    }
    m_liveSound->feed(message, transformSet ? &transform : nullptr);
}

// ---- Timelines ----

void NetStreamEngine::pushToTimelines(MediaMessage* message) {
    CriticalSectionHolder hold(&m_timelinesLock);
    if (message->length() > 0 && !MediaMessage::isSupportedSoundFormat(message->codecId())) {
        MediaMessage::release(message);
        return;
    }
    if (m_timelines.empty()) {
        if (directFeed())
            pushArrival(message);
        else
            MediaMessage::release(message);
        return;
    }
    for (size_t at = 0; at + 1 < m_timelines.size(); at++)
        m_timelines[at]->takeStreamSound(message->clone(nullptr));
    m_timelines.back()->takeStreamSound(message);
}

void NetStreamEngine::attachTimeline(StreamSoundTimeline* timeline, size_t position, bool replace) {
    CriticalSectionHolder hold(&m_timelinesLock);
    if (replace)
        m_timelines.clear();
    m_timelines.erase(std::remove(m_timelines.begin(), m_timelines.end(), timeline), m_timelines.end());
    m_timelines.insert(m_timelines.begin() + ptrdiff_t(std::min(position, m_timelines.size())), timeline);
}

void NetStreamEngine::forgetTimelines() {
    CriticalSectionHolder hold(&m_timelinesLock);
    for (StreamSoundTimeline* timeline : m_timelines)
        timeline->forgetStream();
    m_timelines.clear();
}

void NetStreamEngine::detachTimeline(StreamSoundTimeline* timeline) {
    CriticalSectionHolder hold(&m_timelinesLock);
    m_timelines.erase(std::remove(m_timelines.begin(), m_timelines.end(), timeline), m_timelines.end());
}
