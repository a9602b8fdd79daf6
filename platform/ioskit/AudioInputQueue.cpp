#include "platform/ioskit/AudioInputQueue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ioskit/AudioInputSource.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/HostTime.h"
#include "platform/ioskit/SdlAudioInput.h"

namespace ioskit {

namespace {

pthread_mutex_t g_liveInputsLock = PTHREAD_MUTEX_INITIALIZER;
AudioInputQueue* g_liveInputs = nullptr;

bool canCapture(const AudioStreamDescription& format) {
    const bool bits = format.bitsPerChannel == 8 || format.bitsPerChannel == 16;
    const bool channels = format.channelsPerFrame == 1 || format.channelsPerFrame == 2;
    return format.formatId == kAudioFormatLinearPcm && bits && channels && format.sampleRate >= 1000 &&
           format.sampleRate <= 192000 && format.bytesPerFrame == format.channelsPerFrame * format.bitsPerChannel / 8;
}

}  // namespace

int32_t AudioInputQueue::newInput(const AudioStreamDescription& format, AudioQueueInputCallback callback,
                                  void* userData, AudioInputQueue** queue) {
    *queue = nullptr;
    if (!canCapture(format) || callback == nullptr)
        return kAudioQueueInvalidFormat;
    auto* made = new AudioInputQueue(format, callback, userData);
    pthread_mutex_lock(&g_liveInputsLock);
    made->m_nextLive = g_liveInputs;
    g_liveInputs = made;
    pthread_mutex_unlock(&g_liveInputsLock);
    *queue = made;
    return kAudioStatusOk;
}

AudioInputQueue::AudioInputQueue(const AudioStreamDescription& format, AudioQueueInputCallback callback,
                                 void* userData)
    : m_format(format), m_callback(callback), m_userData(userData) {
    m_source = installedAudioInputSource();
    if (m_source == nullptr) {
        // A device captures in real time: a clock moved by hand gets silence.
        if (!currentClock().standsStillUntilMoved())
            m_ownSource = SdlAudioInput::open(format.sampleRate);
        if (m_ownSource == nullptr) {
            m_ownSource = std::make_unique<SyntheticAudioInput>(SyntheticAudioInput::silence());
        }
        m_source = m_ownSource.get();
    }
}

AudioInputQueue::~AudioInputQueue() {
    std::free(m_mono);
}

void AudioInputQueue::dispose() {
    stopWorker();
    pthread_mutex_lock(&g_liveInputsLock);
    for (AudioInputQueue** link = &g_liveInputs; *link != nullptr; link = &(*link)->m_nextLive) {
        if (*link == this) {
            *link = m_nextLive;
            break;
        }
    }
    pthread_mutex_unlock(&g_liveInputsLock);
    for (int i = 0; i < m_bufferCount; i++) {
        std::free(m_buffers[i]->data);
        delete m_buffers[i];
    }
    delete this;
}

int32_t AudioInputQueue::allocateBuffer(uint32_t capacity, AudioQueueBuffer** buffer) {
    pthread_mutex_lock(&m_lock);
    if (m_bufferCount == kMaxBuffers || capacity < m_format.bytesPerFrame) {
        pthread_mutex_unlock(&m_lock);
        return kAudioQueueInvalidBuffer;
    }
    auto* made = new AudioQueueBuffer{capacity, std::calloc(capacity, 1), 0, 0};
    m_buffers[m_bufferCount++] = made;
    pthread_mutex_unlock(&m_lock);
    *buffer = made;
    return kAudioStatusOk;
}

int32_t AudioInputQueue::enqueueBuffer(AudioQueueBuffer* buffer) {
    pthread_mutex_lock(&m_lock);
    const bool known = std::find(m_buffers, m_buffers + m_bufferCount, buffer) != m_buffers + m_bufferCount;
    const bool queued = std::find(m_queued, m_queued + m_queuedCount, buffer) != m_queued + m_queuedCount;
    if (!known || queued) {
        pthread_mutex_unlock(&m_lock);
        return kAudioQueueInvalidBuffer;
    }
    m_queued[m_queuedCount++] = buffer;
    m_wake.broadcast();
    pthread_mutex_unlock(&m_lock);
    return kAudioStatusOk;
}

int32_t AudioInputQueue::start() {
    if (!hasWorker()) {
        // Capture starts now, however late its thread first runs.
        m_anchor = currentClock().monotonicMicroseconds();
        if (!startWorker())
            return kAudioQueueCannotStart;
    }
    m_running = true;
    return kAudioStatusOk;
}

int32_t AudioInputQueue::stop() {
    m_running = false;
    if (!isWorkerThread())
        stopWorker();
    return kAudioStatusOk;
}

int32_t AudioInputQueue::flush() {
    pthread_mutex_lock(&m_lock);
    m_queuedCount = 0;
    pthread_mutex_unlock(&m_lock);
    return kAudioStatusOk;
}

void AudioInputQueue::settle() {
    settleWorker();
}

void AudioInputQueue::settleAll() {
    pthread_mutex_lock(&g_liveInputsLock);
    for (AudioInputQueue* queue = g_liveInputs; queue != nullptr; queue = queue->m_nextLive)
        queue->settle();
    pthread_mutex_unlock(&g_liveInputsLock);
}

void AudioInputQueue::run() {
    Clock& clock = currentClock();
    pthread_mutex_lock(&m_lock);
    // Capture time counts frames from the start, so that it never drifts.
    const uint64_t anchor = m_anchor;
    uint64_t framesCaptured = 0;
    while (!m_stopRequested) {
        const uint64_t now = clock.monotonicMicroseconds();
        if (m_queuedCount == 0 || !m_running) {
            // Woken by an enqueue or a stop; a stopped queue's clock waits
            // too, as a moved clock wakes every timed wait.
            waitAt(clock, now, now + 1000000);
            continue;
        }
        AudioQueueBuffer* buffer = m_queued[0];
        const uint32_t frames = buffer->capacity / m_format.bytesPerFrame;
        const uint64_t end = anchor + uint64_t(double(framesCaptured + frames) * 1e6 / m_format.sampleRate);
        if (now < end) {
            waitAt(clock, now, end);
            continue;
        }
        std::copy(m_queued + 1, m_queued + m_queuedCount, m_queued);
        m_queuedCount--;
        pthread_mutex_unlock(&m_lock);
        capture(buffer, frames);
        framesCaptured += frames;
        AudioTimeStamp start{hostTimeNow(), true};
        m_callback(m_userData, this, buffer, &start, frames);
        pthread_mutex_lock(&m_lock);
    }
    pthread_mutex_unlock(&m_lock);
}

void AudioInputQueue::capture(AudioQueueBuffer* buffer, uint32_t frames) {
    if (m_monoCapacity < frames) {
        std::free(m_mono);
        m_mono = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * frames));
        m_monoCapacity = frames;
    }
    m_source->read(m_mono, frames, m_format.sampleRate);
    const uint32_t channels = m_format.channelsPerFrame;
    auto* bytes = static_cast<uint8_t*>(buffer->data);
    for (uint32_t f = 0; f < frames; f++) {
        for (uint32_t c = 0; c < channels; c++) {
            if (m_format.bitsPerChannel == 16) {
                std::memcpy(bytes + (f * channels + c) * 2, &m_mono[f], 2);
            } else {
                bytes[f * channels + c] = uint8_t((m_mono[f] >> 8) + 128);
            }
        }
    }
    buffer->byteSize = frames * m_format.bytesPerFrame;
}

}  // namespace ioskit
