#include "media/audio/IOSMicrophoneInput.h"

#include <cstdlib>
#include <cstring>

#include "media/audio/AudioSessionState.h"
#include "media/audio/CoreMicrophone.h"
#include "media/audio/MicrophoneFormat.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/AudioSession.h"

IOSMicrophoneInput::IOSMicrophoneInput(CoreMicrophone* owner) : MicrophoneInput(owner) {
    initAudioSession();
}

IOSMicrophoneInput::~IOSMicrophoneInput() { close(); }

int IOSMicrophoneInput::open(int32_t blockBytes) {
    if (!m_interruptionListener) {
        addInterruptionListener(&IOSMicrophoneInput::interruptionHandler, this);
        m_interruptionListener = true;
    }
    addRouteChangeListener();
    m_blockBytes = blockBytes;
    if (start() != ioskit::kAudioStatusOk)
        return 0;
    audioSessionState().activeMicrophones.fetch_add(1);
    applyRouteOverride();
    return 1;
}

int32_t IOSMicrophoneInput::start() {
    if (m_running.load())
        return ioskit::kAudioStatusOk;
    if (!audioSessionState().sessionInitialised.load())
        return ioskit::kAudioSessionNotInitialized;
    int32_t status = ioskit::AudioSession::shared().setActive(true);
    if (status != ioskit::kAudioStatusOk)
        return status;
    m_sessionActivated = true;
    setAudioCategory(ioskit::kAudioSessionCategoryPlayAndRecord);

    const uint8_t header = static_cast<uint8_t>(owner()->captureFormat());
    const uint32_t channels = 1 + (microphone_format::isStereo(header) ? 1 : 0);
    const uint32_t bits = microphone_format::is16Bit(header) ? 16 : 8;
    const ioskit::AudioStreamDescription description{
        static_cast<double>(microphone_format::captureRate(header)),
        ioskit::kAudioFormatLinearPcm,
        ioskit::kLinearPcmFormatFlagIsSignedInteger | ioskit::kLinearPcmFormatFlagIsPacked,
        bits * channels / 8,
        1,
        bits * channels / 8,
        channels,
        bits};
    ioskit::AudioInputQueue* queue = nullptr;
    status = ioskit::AudioInputQueue::newInput(description, &IOSMicrophoneInput::inputCallback, this, &queue);
    if (status == ioskit::kAudioStatusOk) {
        {
            CriticalSectionHolder hold(&m_queueLock);
            m_queue = queue;
        }
        m_queueCreated.store(true);
        for (int i = 0; i < kBufferCount && status == ioskit::kAudioStatusOk; ++i) {
            status = queue->allocateBuffer(static_cast<uint32_t>(m_blockBytes), &m_buffers[i]);
            if (status == ioskit::kAudioStatusOk)
                status = queue->enqueueBuffer(m_buffers[i]);
        }
        if (status == ioskit::kAudioStatusOk) {
            // Running before the start: the first callback may come at once
            // and must enqueue its buffer again.
            m_running.store(true);
            status = queue->start();
        }
    }
    if (status != ioskit::kAudioStatusOk)
        close();
    return status;
}

IOSMicrophoneInput::Chunk* IOSMicrophoneInput::currentChunk() {
    if (m_current != nullptr)
        return m_current;
    Chunk* chunk = m_free;
    if (chunk != nullptr) {
        m_free = chunk->next;
    } else {
        chunk = static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
        if (chunk == nullptr)
            return nullptr;
        chunk->data = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(m_blockBytes)));
        if (chunk->data == nullptr) {
            std::free(chunk);
            return nullptr;
        }
        chunk->capacity = m_blockBytes;
    }
    chunk->fill = 0;
    chunk->next = nullptr;
    m_current = chunk;
    return chunk;
}

void IOSMicrophoneInput::append(const uint8_t* bytes, int32_t length) {
    while (length > 0) {
        Chunk* chunk = currentChunk();
        if (chunk == nullptr)
            return;  // out of memory: the rest of this buffer is lost
        const int32_t room = chunk->capacity - chunk->fill;
        const int32_t take = length < room ? length : room;
        std::memcpy(chunk->data + chunk->fill, bytes, static_cast<size_t>(take));
        chunk->fill += take;
        bytes += take;
        length -= take;
        if (chunk->fill == chunk->capacity) {
            if (m_readyTail != nullptr)
                m_readyTail->next = chunk;
            else
                m_readyHead = chunk;
            m_readyTail = chunk;
            m_current = nullptr;
        }
    }
}

void IOSMicrophoneInput::inputCallback(void* input, ioskit::AudioInputQueue* queue, ioskit::AudioQueueBuffer* buffer,
                                       const ioskit::AudioTimeStamp*, uint32_t packets) {
    auto* self = static_cast<IOSMicrophoneInput*>(input);
    if (packets != 0) {
        CriticalSectionHolder hold(&self->m_lock);
        self->append(static_cast<const uint8_t*>(buffer->data), static_cast<int32_t>(buffer->byteSize));
    }
    if (self->m_running.load() && queue->enqueueBuffer(buffer) != ioskit::kAudioStatusOk) {
        // The queue's own thread cannot dispose of its queue: it stops, and
        // the capture thread's close disposes of it.
        self->m_running.store(false);
        queue->stop();
    }
}

int IOSMicrophoneInput::read(void* destination, int* gotData, int* reserved) {
    *gotData = 0;
    *reserved = 0;
    const int result = owner()->isCaptureStopRequested() ? 0 : 1;
    Chunk* chunk;
    {
        CriticalSectionHolder hold(&m_lock);
        chunk = m_readyHead;
        if (chunk != nullptr) {
            m_readyHead = chunk->next;
            if (m_readyHead == nullptr)
                m_readyTail = nullptr;
            std::memcpy(destination, chunk->data, static_cast<size_t>(chunk->capacity));
            chunk->next = m_free;
            m_free = chunk;
            *gotData = 1;
        }
    }
    if (chunk == nullptr)
        sleepMilliseconds(1);
    return result;
}

void IOSMicrophoneInput::close() {
    if (m_interruptionListener) {
        removeInterruptionListener(&IOSMicrophoneInput::interruptionHandler, this);
        m_interruptionListener = false;
    }
    ioskit::AudioInputQueue* queue;
    {
        // Taken out under its lock, which the queue's callback never takes;
        // the interruption handler uses the queue only while holding it.
        CriticalSectionHolder hold(&m_queueLock);
        queue = m_queue;
        m_queue = nullptr;
    }
    if (queue != nullptr) {
        if (m_running.exchange(false)) {
            queue->flush();
            queue->stop();
            if (audioSessionState().activeMicrophones.fetch_sub(1) == 1) {
                const int32_t mode = audioSessionState().sessionPlaybackMode.load();
                if (mode == 0)
                    setAudioCategory(ioskit::kAudioSessionCategoryMediaPlayback);
                else if (mode == 2)
                    setAudioCategory(ioskit::kAudioSessionCategoryAmbientSound);
            }
        }
        queue->dispose();
        m_queueCreated.store(false);
        for (auto& buffer : m_buffers)
            buffer = nullptr;
    }
    if (m_sessionActivated) {
        ioskit::AudioSession::shared().setActive(false);
        m_sessionActivated = false;
    }
    CriticalSectionHolder hold(&m_lock);
    freeChunks(m_readyHead);
    freeChunks(m_free);
    freeChunks(m_current);
    m_readyHead = m_readyTail = m_free = m_current = nullptr;
}

void IOSMicrophoneInput::freeChunks(Chunk* chunk) {
    while (chunk != nullptr) {
        Chunk* next = chunk->next;
        std::free(chunk->data);
        std::free(chunk);
        chunk = next;
    }
}

void IOSMicrophoneInput::interruptionHandler(void* input, uint32_t state) {
    auto* self = static_cast<IOSMicrophoneInput*>(input);
    if (state != ioskit::kAudioSessionEndInterruption)
        return;
    CriticalSectionHolder hold(&self->m_queueLock);
    if (self->m_queue == nullptr || !self->m_queue->isRunning())
        return;
    ioskit::AudioSession::shared().setActive(true);
    if (self->m_queue->start() != ioskit::kAudioStatusOk) {
        // Closing would dispose of the queue from the session's thread while
        // the capture thread may read: the queue stops instead, so the next
        // reads find no data until the capture is opened again.
        self->m_running.store(false);
        self->m_queue->stop();
    }
}
