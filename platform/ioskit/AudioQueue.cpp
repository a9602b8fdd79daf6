#include "platform/ioskit/AudioQueue.h"

#include <algorithm>
#include <cstring>

#include "platform/ioskit/AudioOutput.h"
#include "platform/ioskit/AudioSession.h"
#include "platform/ioskit/HostTime.h"
#include "platform/ioskit/ScopedMutex.h"

namespace ioskit {

struct AudioQueue::Slot {
    AudioQueueBuffer buffer;
    Slot* next;       // in the queue
    Slot* nextOwned;  // among the queue's buffers
};

namespace {

// The queues alive, for the session's interruptions.
pthread_mutex_t g_liveLock = PTHREAD_MUTEX_INITIALIZER;
AudioQueue* g_liveQueues = nullptr;

void scaleSamples(uint8_t* bytes, uint32_t count, float volume) {
    int16_t* v = reinterpret_cast<int16_t*>(bytes);
    for (uint32_t i = 0; i < count / 2; i++)
        v[i] = int16_t(std::clamp(v[i] * volume, -32768.0f, 32767.0f));
}

}  // namespace

int32_t AudioQueue::newOutput(const AudioStreamDescription& format, AudioQueueOutputCallback callback,
                              void* userData, AudioQueue** queue) {
    *queue = nullptr;
    if (format.formatId != kAudioFormatLinearPcm || format.bitsPerChannel != 16 ||
        format.bytesPerFrame == 0 || callback == nullptr)
        return kAudioQueueInvalidFormat;
    AudioOutput* output = nullptr;
    const int32_t status = currentAudioOutputProvider().openOutput(format, &output);
    if (status != kAudioStatusOk)
        return status;
    *queue = new AudioQueue(format, callback, userData, output);
    return kAudioStatusOk;
}

AudioQueue::AudioQueue(const AudioStreamDescription& format, AudioQueueOutputCallback callback,
                       void* userData, AudioOutput* output)
    : m_format(format), m_callback(callback), m_userData(userData), m_output(output) {
    ScopedMutex hold(&g_liveLock);
    m_nextLive = g_liveQueues;
    g_liveQueues = this;
}

AudioQueue::~AudioQueue() {
    {
        ScopedMutex hold(&g_liveLock);
        AudioQueue** link = &g_liveQueues;
        while (*link != this)
            link = &(*link)->m_nextLive;
        *link = m_nextLive;
    }
    delete m_output;
    while (m_slots != nullptr) {
        Slot* slot = m_slots;
        m_slots = slot->nextOwned;
        delete[] static_cast<uint8_t*>(slot->buffer.data);
        delete slot;
    }
    pthread_cond_destroy(&m_callbackDone);
    pthread_mutex_destroy(&m_lock);
}

void AudioQueue::dispose() {
    stop();
    delete this;
}

int32_t AudioQueue::allocateBuffer(uint32_t capacity, AudioQueueBuffer** buffer) {
    Slot* slot = new Slot{AudioQueueBuffer{capacity, new uint8_t[capacity](), 0, 0}, nullptr, nullptr};
    ScopedMutex hold(&m_lock);
    slot->nextOwned = m_slots;
    m_slots = slot;
    *buffer = &slot->buffer;
    return kAudioStatusOk;
}

int32_t AudioQueue::enqueueBuffer(AudioQueueBuffer* buffer, AudioTimeStamp* startTime) {
    {
        ScopedMutex hold(&m_lock);
        Slot* slot = m_slots;
        while (slot != nullptr && &slot->buffer != buffer)
            slot = slot->nextOwned;
        if (slot == nullptr)
            return kAudioQueueInvalidBuffer;
        if (buffer->byteSize == 0 || buffer->byteSize > buffer->capacity)
            return kAudioQueueBufferEmpty;
        if (startTime != nullptr) {
            // What is queued ahead plays first.
            const uint64_t framesAhead = (m_queuedBytes - m_headOffset) / m_format.bytesPerFrame;
            startTime->hostTimeValid = isPlaying();
            startTime->hostTime = hostTimeNow() + uint64_t(double(framesAhead) * 1e9 / m_format.sampleRate) *
                                                      hostTimebase().denominator / hostTimebase().numerator;
        }
        slot->next = nullptr;
        if (m_tail != nullptr)
            m_tail->next = slot;
        else
            m_head = slot;
        m_tail = slot;
        m_queuedBytes += buffer->byteSize;
    }
    m_output->wake();
    return kAudioStatusOk;
}

int32_t AudioQueue::start() {
    if (!AudioSession::shared().isActive())
        return kAudioQueueCannotStart;
    {
        ScopedMutex hold(&m_lock);
        m_interrupted = false;
        if (m_running) {
            m_output->wake();
            return kAudioStatusOk;
        }
        m_running = true;
    }
    const int32_t status = m_output->start(this);
    if (status != kAudioStatusOk) {
        ScopedMutex hold(&m_lock);
        m_running = false;
    }
    return status;
}

int32_t AudioQueue::stop() {
    {
        ScopedMutex hold(&m_lock);
        if (!m_running)
            return kAudioStatusOk;
        m_running = false;
        // A callback in flight ends first, unless this is its own thread.
        while (m_inCallback && !pthread_equal(m_callbackThread, pthread_self()))
            pthread_cond_wait(&m_callbackDone, &m_lock);
        // What was queued is dropped, as an immediate stop does.
        m_head = m_tail = nullptr;
        m_headOffset = 0;
        m_queuedBytes = 0;
    }
    m_output->stop();
    return kAudioStatusOk;
}

bool AudioQueue::isRunning() const {
    ScopedMutex hold(&m_lock);
    return m_running;
}

int32_t AudioQueue::setVolume(float volume) {
    ScopedMutex hold(&m_lock);
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    return kAudioStatusOk;
}

int32_t AudioQueue::getVolume(float* volume) const {
    ScopedMutex hold(&m_lock);
    *volume = m_volume;
    return kAudioStatusOk;
}

uint32_t AudioQueue::playableBytes() {
    ScopedMutex hold(&m_lock);
    return isPlaying() && m_head != nullptr ? m_head->buffer.byteSize - m_headOffset : 0;
}

void AudioQueue::render(uint8_t* out, uint32_t bytes) {
    pthread_mutex_lock(&m_lock);
    while (bytes > 0) {
        if (!isPlaying() || m_head == nullptr) {
            std::memset(out, 0, bytes);
            break;
        }
        Slot* slot = m_head;
        const uint32_t count = std::min(bytes, slot->buffer.byteSize - m_headOffset);
        std::memcpy(out, static_cast<uint8_t*>(slot->buffer.data) + m_headOffset, count);
        if (m_volume != 1.0f)
            scaleSamples(out, count, m_volume);
        out += count;
        bytes -= count;
        m_headOffset += count;
        if (m_headOffset < slot->buffer.byteSize)
            continue;
        m_head = slot->next;
        if (m_head == nullptr)
            m_tail = nullptr;
        m_headOffset = 0;
        m_queuedBytes -= slot->buffer.byteSize;
        m_inCallback = true;
        m_callbackThread = pthread_self();
        pthread_mutex_unlock(&m_lock);
        m_callback(m_userData, this, &slot->buffer);
        pthread_mutex_lock(&m_lock);
        m_inCallback = false;
        pthread_cond_broadcast(&m_callbackDone);
    }
    pthread_mutex_unlock(&m_lock);
}

void AudioQueue::settleAll() {
    ScopedMutex hold(&g_liveLock);
    for (AudioQueue* queue = g_liveQueues; queue != nullptr; queue = queue->m_nextLive)
        queue->m_output->settle();
}

void AudioQueue::interruptAll() {
    ScopedMutex hold(&g_liveLock);
    for (AudioQueue* queue = g_liveQueues; queue != nullptr; queue = queue->m_nextLive) {
        ScopedMutex queueHold(&queue->m_lock);
        queue->m_interrupted = true;
    }
}

}  // namespace ioskit
