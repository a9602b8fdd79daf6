#include "media/audio/AudioQueueStreamPlayer.h"

#include <cstring>

#include "media/audio/AudioSessionState.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/StreamAudioBlock.h"
#include "media/audio/StreamAudioOutput.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ioskit/AudioSession.h"

namespace {

// Voice frames decoded ahead when this few blocks are left, at most two.
constexpr int32_t kLowQueuedBlocks = 4;
constexpr int kFramesAhead = 2;
// Room for the longest voice frame (a Nellymoser packet at 44.1 kHz).
constexpr int32_t kVoiceFrameSamples = 2048;

}  // namespace

bool AudioQueueStreamPlayer::start() {
    if (!m_interruptionListenerAdded) {
        addInterruptionListener(&AudioQueueStreamPlayer::interruptionListener, this);
        m_interruptionListenerAdded = true;
    }
    addRouteChangeListener();
    m_startWanted = true;
    if (m_paused || m_running)
        return true;
    m_format = m_owner->format();
    const int32_t rate = StreamAudioOutput::outputRate(m_format);
    const uint32_t channels = uint32_t(soundformat::channels(m_format));
    const uint32_t bytesPerSample = uint32_t(soundformat::bytesPerSample(m_format));
    const uint32_t frameBytes = channels * bytesPerSample;
    const ioskit::AudioStreamDescription description{double(rate),
                                                     ioskit::kAudioFormatLinearPcm,
                                                     ioskit::kLinearPcmFormatFlagIsSignedInteger |
                                                         ioskit::kLinearPcmFormatFlagIsPacked,
                                                     frameBytes,
                                                     1,
                                                     frameBytes,
                                                     channels,
                                                     bytesPerSample * 8};
    const int32_t bytesPerSecond = rate * int32_t(frameBytes);
    m_bufferBytes = soundformat::isVoiceCodec(soundformat::codec(m_format)) ? bytesPerSecond / 100 * 4 : bytesPerSecond / 10;
    ioskit::AudioQueue* queue = nullptr;
    if (ioskit::AudioQueue::newOutput(description, &AudioQueueStreamPlayer::outputCallback, this, &queue) !=
        ioskit::kAudioStatusOk)
        return true;
    queue->setVolume(1.0f);
    for (int i = 0; i < kQueueBuffers; i++) {
        queue->allocateBuffer(uint32_t(m_bufferBytes), &m_queueBuffers[i]);
        m_queueBuffers[i]->userData = i;
        fill(queue, m_queueBuffers[i]);
    }
    if (queue->start() != ioskit::kAudioStatusOk) {
        queue->dispose();
        return true;
    }
    CriticalSectionHolder hold(&m_lock);
    m_queue = queue;
    m_running = true;
    return true;
}

void AudioQueueStreamPlayer::stop() {
    StreamAudioBlock* played = nullptr;
    ioskit::AudioQueue* queue;
    {
        CriticalSectionHolder hold(&m_lock);
        m_startWanted = false;
        if (!m_running && m_queue == nullptr)
            return;
        m_running = false;
        queue = m_queue;
        m_queue = nullptr;
    }
    // Stopped outside the lock: the callback it waits for takes the lock.
    if (queue != nullptr) {
        queue->stop();
        queue->dispose();
    }
    for (ioskit::AudioQueueBuffer*& buffer : m_queueBuffers)
        buffer = nullptr;
    {
        CriticalSectionHolder hold(&m_lock);
        played = m_head;
        m_head = m_tail = nullptr;
        m_queuedCount = 0;
    }
    while (played != nullptr) {
        StreamAudioBlock* next = played->queueNext;
        played->queueNext = nullptr;
        m_owner->blockPlayed(played);
        played = next;
    }
}

void AudioQueueStreamPlayer::resume() {
    m_paused = false;
    // A queue asked for while paused starts now, or a waiting stream that
    // gets no more messages would never be heard.
    if (m_startWanted && !m_running)
        start();
}

void AudioQueueStreamPlayer::shutdown() {
    if (m_interruptionListenerAdded) {
        removeInterruptionListener(&AudioQueueStreamPlayer::interruptionListener, this);
        m_interruptionListenerAdded = false;
    }
    stop();
}

void AudioQueueStreamPlayer::appendBlock(StreamAudioBlock* block) {
    CriticalSectionHolder hold(&m_lock);
    block->queueNext = nullptr;
    if (m_tail != nullptr)
        m_tail->queueNext = block;
    else
        m_head = block;
    m_tail = block;
    m_queuedCount++;
}

void AudioQueueStreamPlayer::blockFreed(StreamAudioBlock* block) {
    CriticalSectionHolder hold(&m_lock);
    StreamAudioBlock* previous = nullptr;
    for (StreamAudioBlock* at = m_head; at != nullptr; previous = at, at = at->queueNext) {
        if (at != block)
            continue;
        if (previous != nullptr)
            previous->queueNext = at->queueNext;
        else
            m_head = at->queueNext;
        if (m_tail == at)
            m_tail = previous;
        at->queueNext = nullptr;
        m_queuedCount--;
        return;
    }
}

void AudioQueueStreamPlayer::outputCallback(void* player, ioskit::AudioQueue* queue,
                                            ioskit::AudioQueueBuffer* buffer) {
    // An out-of-memory abort inside ends this callback at its entry frame.
    TXgc::runInHeapEntryFrame([&] { static_cast<AudioQueueStreamPlayer*>(player)->fill(queue, buffer); });
}

uint32_t AudioQueueStreamPlayer::takeBlocks(uint8_t* out, uint32_t room, StreamAudioBlock** played) {
    CriticalSectionHolder hold(&m_lock);
    uint32_t used = 0;
    StreamAudioBlock** playedTail = played;
    while (m_head != nullptr && used + uint32_t(m_head->length) <= room) {
        StreamAudioBlock* block = m_head;
        std::memcpy(out + used, block->samples.get(), size_t(block->length));
        used += uint32_t(block->length);
        m_head = block->queueNext;
        if (m_head == nullptr)
            m_tail = nullptr;
        m_queuedCount--;
        block->queueNext = nullptr;
        *playedTail = block;
        playedTail = &block->queueNext;
    }
    return used;
}

void AudioQueueStreamPlayer::fill(ioskit::AudioQueue* queue, ioskit::AudioQueueBuffer* buffer) {
    auto* out = static_cast<uint8_t*>(buffer->data);
    const uint8_t silence = soundformat::is16Bit(m_format) ? 0 : 0x80;
    uint32_t used = 0;
    if (m_paused) {
        std::memset(out, silence, buffer->capacity);
        used = buffer->capacity;
    } else {
        StreamAudioBlock* played = nullptr;
        used = takeBlocks(out, buffer->capacity, &played);
        // Given back outside the queue's lock: the output takes its own.
        while (played != nullptr) {
            StreamAudioBlock* next = played->queueNext;
            played->queueNext = nullptr;
            m_owner->blockPlayed(played);
            played = next;
        }
        if (used == 0) {
            used = buffer->capacity / 2;
            std::memset(out, silence, used);
        }
        if (m_queuedCount <= kLowQueuedBlocks && m_owner->isVoice()) {
            const int32_t frameBytes = soundformat::bytesPerFrame(m_format);
            for (int i = 0; i < kFramesAhead; i++) {
                StreamAudioBlock* frame = m_owner->takeBlock(kVoiceFrameSamples * frameBytes);
                if (m_owner->decodeFrame(frame) > 0)
                    appendBlock(frame);
                else
                    m_owner->freeBlock(frame);
            }
        }
    }
    buffer->byteSize = used;
    if (queue->enqueueBuffer(buffer, nullptr) != ioskit::kAudioStatusOk)
        m_running = false;
}

void AudioQueueStreamPlayer::interruptionListener(void* player, uint32_t state) {
    auto* self = static_cast<AudioQueueStreamPlayer*>(player);
    if (state != ioskit::kAudioSessionEndInterruption)
        return;
    bool restarted;
    {
        // Under the lock: a stop on another thread takes the queue away.
        CriticalSectionHolder hold(&self->m_lock);
        if (!self->m_running || self->m_queue == nullptr)
            return;
        ioskit::AudioSession::shared().setActive(true);
        restarted = self->m_queue->start() == ioskit::kAudioStatusOk;
    }
    if (!restarted)
        self->shutdown();
}
