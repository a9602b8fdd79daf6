#include "media/audio/AudioQueueSoundDevice.h"

#include <algorithm>
#include <cstring>

#include "media/audio/AudioSessionState.h"
#include "media/audio/SoundFormat.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ioskit/AudioSession.h"
#include "platform/ioskit/HostTime.h"

namespace {

// Set while the application is not active; read by the output thread.
std::atomic<bool> g_resigningActive{false};

uint64_t hostTimeToNanoseconds(uint64_t t) {
    const ioskit::HostTimebase timebase = ioskit::hostTimebase();
    return (t / timebase.denominator) * timebase.numerator;
}

}  // namespace

AudioQueueSoundDevice* AudioQueueSoundDevice::create() {
    return new AudioQueueSoundDevice();
}

void AudioQueueSoundDevice::getFormat(uint32_t* format, int32_t* bufferCount, int32_t* bufferBytes) {
    *format = soundformat::make(soundformat::codec(*format), soundformat::kRate44100, true, true);
    *bufferCount = kMixerBuffers;
    *bufferBytes = int32_t(kBufferBytes);
    m_streamFormat = {};
    m_started = false;
    m_volume = -1;
    m_queue = nullptr;
    m_failedOpenStatus = 0;
    m_interruptionListenerAdded = false;
}

bool AudioQueueSoundDevice::openDevice(uint32_t) {
    initAudioSession();
    if (!m_interruptionListenerAdded) {
        addInterruptionListener(&AudioQueueSoundDevice::interruptionListener, this);
        m_interruptionListenerAdded = true;
    }
    applyPlaybackMode();
    // Every scratch buffer now, so that the output thread never allocates.
    for (int32_t i = 0; i < kMaxScratchBuffers; i++)
        nextScratchBuffer();
    resetScratchBuffers();

    m_streamFormat = ioskit::AudioStreamDescription{
        44100.0,
        ioskit::kAudioFormatLinearPcm,
        ioskit::kLinearPcmFormatFlagIsSignedInteger | ioskit::kLinearPcmFormatFlagIsPacked,
        4,
        1,
        4,
        2,
        16};
    int32_t status =
        ioskit::AudioQueue::newOutput(m_streamFormat, &AudioQueueSoundDevice::outputCallback, this, &m_queue);
    if (status != ioskit::kAudioStatusOk) {
        m_queue = nullptr;
        m_failedOpenStatus = status;
        return false;
    }
    for (int32_t i = 0; i < kQueueBuffers; i++) {
        m_queue->allocateBuffer(kBufferBytes, &m_queueBuffers[i]);
        m_queueBuffers[i]->userData = i == 0 ? kFree : kNeverQueued;
    }
    status = m_queue->start();
    if (status != ioskit::kAudioStatusOk) {
        m_queue->dispose();
        m_queue = nullptr;
        m_failedOpenStatus = status;
        return false;
    }
    m_started = true;
    {
        // Priming: silence first, real audio from the first refill on.
        CriticalSectionHolder hold(&soundLock());
        if (m_failedOpenStatus != 0) {
            fillBuffer(0, true);
        } else {
            for (int32_t i = 0; i < kQueueBuffers; i++)
                fillBuffer(i, true);
        }
    }
    if (m_volume >= 0) {
        m_queue->setVolume(m_volume);
    } else if (m_queue->getVolume(&m_volume) != ioskit::kAudioStatusOk) {
        m_volume = 0;
    }
    return true;
}

void AudioQueueSoundDevice::closeDevice(bool) {
    if (m_interruptionListenerAdded) {
        removeInterruptionListener(&AudioQueueSoundDevice::interruptionListener, this);
        m_interruptionListenerAdded = false;
    }
    m_started = false;
    if (m_queue != nullptr) {
        m_queue->stop();
        m_queue->dispose();
        m_queue = nullptr;
    }
    std::fill(std::begin(m_queueBuffers), std::end(m_queueBuffers), nullptr);
    m_failedOpenStatus = 0;
}

void AudioQueueSoundDevice::destroyDevice() {
    closeDevice(false);
}

void AudioQueueSoundDevice::onBufferDone(BufferRecord* record) {
    if (!m_started)
        return;
    record->nextQueued = nullptr;
    record->consumed = 0;
    ioskit::AudioQueueBuffer* buffer = nullptr;
    for (ioskit::AudioQueueBuffer* candidate : m_queueBuffers) {
        if (candidate != nullptr && (candidate->userData == kNeverQueued || candidate->userData == kFree)) {
            buffer = candidate;
            break;
        }
    }
    if (buffer == nullptr)
        return;
    const uint32_t length = uint32_t(std::max(record->length, 0));
    const uint32_t copied = buffer->userData == kNeverQueued ? std::min(kFirstQueueBytes, length)
                                                             : std::min(length, buffer->capacity);
    std::memcpy(buffer->data, record->data, copied);
    record->consumed = int32_t(std::min(length, buffer->capacity));
    buffer->byteSize = copied;
    buffer->userData = record->index;
    ioskit::AudioTimeStamp start = {};
    m_queue->enqueueBuffer(buffer, &start);
    int32_t latency = 0;
    if (start.hostTimeValid) {
        const uint64_t now = ioskit::hostTimeNow();
        if (start.hostTime > now)
            latency = int32_t(hostTimeToNanoseconds(start.hostTime - now) / 1000000);
    }
    markBufferQueued(record->index, latency);
    if (!g_resigningActive && record->index >= kMixerBuffers)
        releaseExtraBuffer(record->index);
}

void AudioQueueSoundDevice::outputCallback(void* device, ioskit::AudioQueue*,
                                           ioskit::AudioQueueBuffer* buffer) {
    // An out-of-memory abort inside ends this callback at its entry frame.
    TXgc::runInHeapEntryFrame([&] { static_cast<AudioQueueSoundDevice*>(device)->refill(buffer); });
}

void AudioQueueSoundDevice::refill(ioskit::AudioQueueBuffer* buffer) {
    if (!m_started)
        return;
    CriticalSectionHolder hold(&soundLock());
    const intptr_t index = buffer->userData;
    buffer->userData = kFree;
    // The mix queues the block again, normally into this same buffer.
    fillBuffer(int32_t(index), false);
}

void AudioQueueSoundDevice::interruptionListener(void* device, uint32_t state) {
    AudioQueueSoundDevice* self = static_cast<AudioQueueSoundDevice*>(device);
    if (state != ioskit::kAudioSessionEndInterruption || self->m_queue == nullptr)
        return;
    if (!self->m_queue->isRunning())
        return;
    ioskit::AudioSession::shared().setActive(true);
    if (self->m_queue->start() != ioskit::kAudioStatusOk)
        self->closeDevice(false);
}

void AudioQueueSoundDevice::applyPlaybackMode() {
    addRouteChangeListener();
    uint32_t category;
    switch (m_playbackMode) {
        case kPlaybackMedia:
            category = ioskit::kAudioSessionCategoryMediaPlayback;
            break;
        case kPlaybackAmbient:
            category = ioskit::kAudioSessionCategoryAmbientSound;
            break;
        case kPlaybackVoice:
            category = ioskit::kAudioSessionCategoryPlayAndRecord;
            audioSessionState().speakerphoneForVoice = m_useSpeakerphone;
            break;
        default:
            return;
    }
    audioSessionState().sessionPlaybackMode = m_playbackMode;
    setAudioCategory(category);
}

void AudioQueueSoundDevice::setUseSpeakerphone(bool flag) {
    m_useSpeakerphone = flag;
    audioSessionState().speakerphoneForVoice = flag;
    applyRouteOverride();
}

void AudioQueueSoundDevice::suspendOutput() {
    g_resigningActive = true;
    if (!m_started)
        return;
    CriticalSectionHolder hold(&soundLock());
    int32_t a = -1;
    for (int32_t i = 0; i < kQueueBuffers; i++) {
        if (m_queueBuffers[i] != nullptr && m_queueBuffers[i]->userData >= 0)
            a = i;
    }
    for (int32_t n = 0; n < kQueueBuffers; n++) {
        a = (a + 1) % kQueueBuffers;
        if (isBufferFree(a)) {
            addExtraBuffer(a);
            fillBuffer(a, false);
        }
    }
}

void AudioQueueSoundDevice::resumeOutput() {
    g_resigningActive = false;
}

bool AudioQueueSoundDevice::isOutputSuspended() const {
    return g_resigningActive;
}

void AudioQueueSoundDevice::timerStep() {
    if (!m_started)
        return;
    CriticalSectionHolder hold(&soundLock());
}
