#include "media/audio/StreamAudioOutput.h"

#include <speex/speex_jitter.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/StreamAudioBlock.h"
#include "media/audio/StreamAudioRegistry.h"
#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"
#include "media/audio/SampleStage.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/CorePlayer.h"

namespace {

// The format an output starts with: Nellymoser 8 kHz, 16-bit, mono.
constexpr uint8_t kInitialFormat = 0x52;
// Room in a block beyond one packet's samples.
constexpr int32_t kBlockSlackBytes = 2960;
// Compressed codecs decode to 16-bit samples whatever the header's size
// bit says: blocks and the output queue are sized for what the decoder
// writes.
uint8_t decodedFormat(uint8_t format) {
    const uint32_t codec = soundformat::codec(format);
    if (codec == soundformat::kPcmNative || codec == soundformat::kPcmLittleEndian)
        return format;
    return uint8_t(format | 0x02);
}

// Format bytes whose 5-byte messages are configuration, not a new format.
constexpr uint8_t kConfigFormatA = 11;
constexpr uint8_t kConfigFormatB = 15;
constexpr uint32_t kConfigMessageBytes = 5;
// A transform trailer: its marker in the header's stream id, its size.
constexpr uint32_t kTrailerMarker = 0xFFFFFF;
constexpr uint32_t kTrailerBytes = 20;
// Voice decoders that take one frame in an activity of this or less for
// silence; the jitter buffer may then shift its delay.
constexpr int32_t kSilentActivity = 29;

JitterBuffer* jitterOf(void* jitter) {
    return static_cast<JitterBuffer*>(jitter);
}

int32_t readInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

StreamAudioOutput::StreamAudioOutput(CorePlayer* player, NetStreamEngine* mediaStream)
    : m_mediaStream(mediaStream), m_player(player) {
    m_sound.reset();
    m_sound.format = kInitialFormat;
    m_transcoder.init(player);
    m_transcodeDisabled = player != nullptr && player->globals()->streamAudioTranscodeDisabled;
    m_useJitterBuffer = mediaStream != nullptr && mediaStream->jitterBufferOption() ? 1 : 0;
    makeJitterBuffer(kJitterStepMs);
    m_playerQueue = std::make_unique<AudioQueueStreamPlayer>(this);
    StreamAudioRegistry::shared().add(this);
}

StreamAudioOutput::~StreamAudioOutput() {
    StreamAudioRegistry::shared().remove(this);
    flush(true);
    if (m_jitter != nullptr)
        jitter_buffer_destroy(jitterOf(m_jitter));
    m_playerQueue.reset();
    m_transcoder.destroy();
    while (m_blocks != nullptr) {
        StreamAudioBlock* next = m_blocks->next;
        delete m_blocks;
        m_blocks = next;
    }
}

// ---- Formats and durations ----

int32_t StreamAudioOutput::outputRate(uint32_t format) {
    switch (soundformat::codec(format)) {
        case soundformat::kNellymoser8k:
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
            return 8000;
        case soundformat::kNellymoser16k:
        case soundformat::kSpeex:
            return 16000;
        default:
            return soundformat::rateHz(format);
    }
}

int32_t StreamAudioOutput::messageDuration(const MediaMessage& message) {
    if (message.length() < 1)
        return 0;
    const uint8_t format = message.data()[0];
    SoundRecord scratch;
    const int32_t payload = int32_t(message.length()) - 1;
    const int32_t samples = SoundRecord::setStreamFormat(&scratch, format, payload, true, 2, 16);
    const int32_t rate = outputRate(format);
    if (samples > 0 && rate > 0)
        return int32_t(int64_t(samples) * 1000 / rate);
    if (soundformat::codec(format) != soundformat::kMp3)
        return 0;
    // MP3: the frames the payload holds.
    int64_t counted = 0;
    MpegAudioFrameInfo info;
    const uint8_t* data = message.data() + 1;
    for (int32_t at = 0; at + 4 <= payload;) {
        if (MpegAudioDecoder::parseFrameInfo(data + at, &info) != 1) {
            at++;
            continue;
        }
        counted += info.samplesPerFrame;
        at += std::max(info.frameLengthBits / 8, 1);
    }
    return rate > 0 ? int32_t(counted * 1000 / rate) : 0;
}

uint32_t StreamAudioOutput::format() {
    CriticalSectionHolder hold(&m_lock);
    return uint32_t(m_sound.format);
}

bool StreamAudioOutput::usesJitterBufferLocked() const {
    return soundformat::isVoiceCodec(soundformat::codec(uint32_t(m_sound.format))) || m_useJitterBuffer;
}

bool StreamAudioOutput::usesJitterBuffer() {
    CriticalSectionHolder hold(&m_lock);
    return usesJitterBufferLocked();
}

void StreamAudioOutput::setJitterBuffer(bool on) {
    CriticalSectionHolder hold(&m_lock);
    m_useJitterBuffer = on ? 1 : 0;
}

bool StreamAudioOutput::isVoice() {
    return usesJitterBuffer();
}

int32_t StreamAudioOutput::bufferLimitMs() const {
    return m_mediaStream != nullptr ? m_mediaStream->bufferLimitMs() : INT_MAX;
}

// ---- Pushing messages ----

int32_t StreamAudioOutput::pushMessage(MediaMessage* message, const SoundXform* clipTransform,
                                       const SoundXform* transform) {
    std::unique_ptr<MediaMessage, void (*)(MediaMessage*)> held(message, MediaMessage::release);
    // A message's own transform is read before a transcoder replaces the
    // message: it replaces every other one, as `transform` does.
    SoundXform trailerTransform;
    if (transform == nullptr && readTrailer(*message, &trailerTransform))
        transform = &trailerTransform;
    bool voice;
    {
        CriticalSectionHolder hold(&m_lock);
        m_ended = message->length() == 0 ? 1 : 0;
        voice = usesJitterBufferLocked();
    }
    if (message->length() == 0) {
        bool resume = false;
        {
            CriticalSectionHolder hold(&m_lock);
            m_skipMs = 0;
            m_delay.foldCurrentWindow();
            if (m_waiting && m_queuedMs > 0) {
                m_waiting = 0;
                resume = true;
            }
            delete m_sampleStage;
            m_sampleStage = nullptr;
        }
        if (resume)
            m_playerQueue->resume();
        return 0;
    }
    // AAC has no decoder here: its messages go without a sound.
    if (soundformat::codec(message->data()[0]) == soundformat::kAac)
        return 0;
    {
        const int32_t duration = messageDuration(*message);
        CriticalSectionHolder hold(&m_lock);
        if (m_skipMs > 0) {
            m_skipMs -= duration;
            return 0;
        }
        if (!voice && m_queuedMs >= bufferLimitMs()) {
            m_skipMs = bufferLimitMs() - m_delay.estimate() - duration;
            return 0;
        }
        if (m_waiting && !voice)
            m_playerQueue->pause();
    }
    if (!m_transcodeDisabled && VoiceTranscoder::transcodes(message->data()[0])) {
        MediaMessage* pcm = m_transcoder.transcode(*message);
        if (pcm == nullptr)
            return 0;
        held.reset(pcm);
        message = pcm;
    }
    const uint8_t formatByte = decodedFormat(message->data()[0]);
    const int32_t payload = int32_t(message->length()) - 1;
    int32_t samplesPerPacket;
    bool changed;
    {
        CriticalSectionHolder hold(&m_lock);
        changed = uint32_t(formatByte) != uint32_t(m_sound.format);
    }
    if (!changed) {
        CriticalSectionHolder jitterHold(&m_jitterLock);
        CriticalSectionHolder hold(&m_lock);
        samplesPerPacket = SoundRecord::setStreamFormat(&m_sound, formatByte, payload, false, 2, 16);
    } else {
        if (message->length() == kConfigMessageBytes &&
            (formatByte == kConfigFormatA || formatByte == kConfigFormatB))
            return 0;
        const uint32_t oldCodec = soundformat::codec(format());
        flush(true);
        const uint32_t newCodec = soundformat::codec(formatByte);
        const int32_t step = newCodec == soundformat::kSpeex ? kSpeexJitterStepMs : kJitterStepMs;
        if (oldCodec != newCodec && step != jitterStepMs())
            makeJitterBuffer(step);
        CriticalSectionHolder jitterHold(&m_jitterLock);
        CriticalSectionHolder hold(&m_lock);
        // The flush ended the output; this message carries on.
        m_ended = 0;
        samplesPerPacket = SoundRecord::setStreamFormat(&m_sound, formatByte, payload, true, 2, 16);
        m_delay.clearCurrentWindow();
        voice = usesJitterBufferLocked();
        delete m_sampleStage;
        m_sampleStage = nullptr;
    }
    const int32_t rate = outputRate(formatByte);
    {
        CriticalSectionHolder hold(&m_lock);
        m_delay.addArrival(message->timestamp(),
                           rate > 0 ? int32_t(int64_t(samplesPerPacket) * 1000 / rate) : 0);
    }
    m_playerQueue->start();
    if (voice) {
        {
            CriticalSectionHolder jitterHold(&m_jitterLock);
            CriticalSectionHolder hold(&m_lock);
            if (m_decoder == nullptr) {
                // Voice packets are decoded only out of the output's own
                // copy, taken from the jitter buffer a frame at a time: the
                // message is gone before its frames are decoded.
                m_sound.data = nullptr;
                m_sound.dataLength = 0;
                if (!makeDecoderLocked(formatByte))
                    return 0;
            }
            m_hasVoiceTransform = transform != nullptr;
            if (transform != nullptr)
                m_voiceTransform = *transform;
        }
        putPacket(*message);
        return 0;
    }
    {
        CriticalSectionHolder jitterHold(&m_jitterLock);
        CriticalSectionHolder hold(&m_lock);
        m_sound.data = message->data() + 1;
        m_sound.dataLength = payload;
        if (m_decoder == nullptr && !makeDecoderLocked(formatByte)) {
            m_sound.data = nullptr;
            m_sound.dataLength = 0;
            return 0;
        }
        m_decoder->setup(&m_sound, false, false);
    }
    int32_t decodedMs = 0;
    const bool mp3 = soundformat::codec(formatByte) == soundformat::kMp3;
    for (;;) {
        const int32_t d = decodeToBlocks(clipTransform, *message, transform);
        decodedMs += d;
        if (!mp3 || d == 0)
            break;
    }
    forgetMessageData();
    if (decodedMs != 0)
        return decodedMs;
    return samplesPerPacket << soundformat::rateShift(formatByte);
}

bool StreamAudioOutput::makeDecoderLocked(uint8_t formatByte) {
    m_decoder = createSoundDecoder(soundformat::codec(formatByte));
    if (m_decoder == nullptr)
        return false;
    m_decoder->setup(&m_sound, true, true);
    return true;
}

void StreamAudioOutput::forgetMessageData() {
    CriticalSectionHolder jitterHold(&m_jitterLock);
    if (m_decoder != nullptr)
        m_decoder->detachData();
    CriticalSectionHolder hold(&m_lock);
    m_sound.data = nullptr;
    m_sound.dataLength = 0;
}

int32_t StreamAudioOutput::catchUpFactorFor(int32_t queuedMs, int32_t estimate) {
    const int32_t beyond = queuedMs - estimate;
    if (beyond > 1200)
        return 16;
    if (beyond > 600)
        return 32;
    if (beyond > 300)
        return 64;
    return 128;
}

int32_t StreamAudioOutput::decodeToBlocks(const SoundXform* clipTransform, const MediaMessage& message,
                                          const SoundXform* transform) {
    const uint32_t formatWord = format();
    const int32_t frameBytes = soundformat::bytesPerFrame(formatWord);
    int32_t perPacket;
    {
        CriticalSectionHolder jitterHold(&m_jitterLock);
        perPacket = std::max(m_sound.sampleCount, 0);
    }
    StreamAudioBlock* block = takeBlock(perPacket * frameBytes + kBlockSlackBytes);
    const int32_t room = block->capacity / frameBytes;
    int32_t decoded;
    {
        CriticalSectionHolder jitterHold(&m_jitterLock);
        decoded =
            m_decoder->decompress(block->samples.get(), perPacket > 0 ? std::min(perPacket, room) : room);
    }
    if (decoded <= 0) {
        freeBlock(block);
        return 0;
    }
    block->length = decoded * frameBytes;
    applyTransforms(clipTransform, block, transform);
    int32_t queued;
    int32_t estimate;
    {
        CriticalSectionHolder hold(&m_lock);
        queued = m_queuedMs;
        estimate = m_delay.estimate();
    }
    int32_t produced = decoded;
    if (queued > estimate * 1.2) {
        if (m_sampleStage == nullptr)
            m_sampleStage = SampleStage::createFor(formatWord);
        produced = m_sampleStage->process(block->samples.get(), decoded, catchUpFactorFor(queued, estimate),
                                          block->capacity, formatWord);
    } else if (m_sampleStage != nullptr) {
        produced = m_sampleStage->process(block->samples.get(), decoded, 0, block->capacity, formatWord);
    }
    const int32_t rate = outputRate(formatWord);
    const int32_t d = rate > 0 ? int32_t(int64_t(produced) * 1000 / rate) : 0;
    block->length = produced * frameBytes;
    block->endTime = int32_t(message.timestamp()) + d;
    block->durationMs = d;
    {
        CriticalSectionHolder hold(&m_lock);
        m_queuedMs += d;
    }
    if (d > 0)
        m_playerQueue->appendBlock(block);
    else
        freeBlock(block);
    bool resume = false;
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_waiting && m_queuedMs >= m_delay.estimate()) {
            m_waiting = 0;
            resume = true;
        }
    }
    if (resume)
        m_playerQueue->resume();
    return d;
}

bool StreamAudioOutput::readTrailer(const MediaMessage& message, SoundXform* xform) {
    // A trailer is read only when the buffer really holds it past the
    // payload (aligned to 4 bytes); else the stream's transforms apply.
    const uint64_t aligned = (uint64_t(message.length()) + 3) & ~uint64_t(3);
    if (message.streamId() != kTrailerMarker || message.capacity() < aligned ||
        message.capacity() - aligned < kTrailerBytes)
        return false;
    const uint8_t* trailer = message.data() + aligned;
    xform->volume = readInt32(trailer);
    xform->leftToLeft = readInt32(trailer + 4);
    xform->rightToLeft = readInt32(trailer + 8);
    xform->leftToRight = readInt32(trailer + 12);
    xform->rightToRight = readInt32(trailer + 16);
    return true;
}

void StreamAudioOutput::applyTransforms(const SoundXform* clipTransform, StreamAudioBlock* block,
                                        const SoundXform* transform) {
    SoundXform xform;
    if (transform != nullptr)
        xform = *transform;
    else if (clipTransform != nullptr)
        xform = *clipTransform;
    // Blocks are decoded on the stream's threads, some holding a stream's
    // decode lock, which the mixer takes under its sound lock: the
    // player's transform comes as a copy taken under a lock of its own.
    if (m_player != nullptr)
        xform = SoundXform::concat(xform, m_player->soundState().transformCopy());
    if (!xform.isIdentity())
        applySoundXform(block->samples.get(), block->length / soundformat::bytesPerFrame(format()), format(),
                        xform);
}

// ---- Time ----

int32_t StreamAudioOutput::currentTime() {
    CriticalSectionHolder hold(&m_lock);
    if (!m_ended && m_queuedMs > 0 && !m_playerQueue->isPaused() && m_lastBlockAt != 0)
        m_currentTime = m_lastBlockEnd + (getMillisecondsSinceStart() - m_lastBlockAt);
    return m_currentTime;
}

bool StreamAudioOutput::hasAudio() {
    CriticalSectionHolder hold(&m_lock);
    return !m_ended && m_queuedMs > 0;
}

bool StreamAudioOutput::isEnded() {
    CriticalSectionHolder hold(&m_lock);
    return m_ended != 0;
}

bool StreamAudioOutput::isWaiting() {
    CriticalSectionHolder hold(&m_lock);
    return m_waiting != 0;
}

int32_t StreamAudioOutput::queuedMs() {
    CriticalSectionHolder hold(&m_lock);
    return m_queuedMs;
}

int32_t StreamAudioOutput::jitterStepMs() {
    CriticalSectionHolder hold(&m_jitterLock);
    return m_jitterStepMs;
}

// ---- Blocks ----

StreamAudioBlock* StreamAudioOutput::takeBlock(int32_t bytes) {
    CriticalSectionHolder hold(&m_lock);
    for (StreamAudioBlock** link = &m_blocks; *link != nullptr;) {
        StreamAudioBlock* block = *link;
        if (!block->free) {
            link = &block->next;
            continue;
        }
        if (block->capacity == bytes) {
            block->free = 0;
            block->length = 0;
            return block;
        }
        // A free block of another size is not kept.
        *link = block->next;
        m_playerQueue->blockFreed(block);
        delete block;
    }
    auto* block = new StreamAudioBlock(this, bytes);
    block->next = m_blocks;
    m_blocks = block;
    return block;
}

void StreamAudioOutput::freeBlock(StreamAudioBlock* block) {
    CriticalSectionHolder hold(&m_lock);
    block->free = 1;
    block->length = 0;
}

void StreamAudioOutput::blockPlayed(StreamAudioBlock* block) {
    CriticalSectionHolder hold(&m_lock);
    block->free = 1;
    m_queuedMs -= block->durationMs;
    m_lastBlockEnd = m_currentTime = block->endTime;
    m_lastBlockAt = getMillisecondsSinceStart();
    if (m_queuedMs <= 0 && !soundformat::isVoiceCodec(soundformat::codec(uint32_t(m_sound.format))) &&
        !m_useJitterBuffer) {
        m_waiting = 1;
        m_lastBlockEnd = 0;
    }
}

void StreamAudioOutput::flush(bool full) {
    m_playerQueue->stop();
    if (full) {
        CriticalSectionHolder hold(&m_lock);
        for (StreamAudioBlock* block = m_blocks; block != nullptr; block = block->next) {
            m_playerQueue->blockFreed(block);
            block->free = 1;
        }
    }
    m_playerQueue->shutdown();
    CriticalSectionHolder jitterHold(&m_jitterLock);
    CriticalSectionHolder hold(&m_lock);
    delete m_decoder;
    m_decoder = nullptr;
    delete m_sampleStage;
    m_sampleStage = nullptr;
    m_queuedMs = 0;
    m_waiting = 1;
    m_ended = 1;
    m_lastBlockEnd = m_lastBlockAt = 0;
    resetJitterBuffer();
}

// ---- The voice path ----

void StreamAudioOutput::makeJitterBuffer(int32_t stepMs) {
    CriticalSectionHolder hold(&m_jitterLock);
    if (m_jitter != nullptr)
        jitter_buffer_destroy(jitterOf(m_jitter));
    m_jitter = jitter_buffer_init(stepMs);
    m_jitterStepMs = stepMs;
}

void StreamAudioOutput::resetJitterBuffer() {
    if (m_jitter != nullptr)
        jitter_buffer_reset(jitterOf(m_jitter));
    m_jitterTime = 0;
    m_lastPacketMs = 0;
    m_concealLeftMs = 0;
    m_concealTime = 0;
    m_lossCount = 0;
}

void StreamAudioOutput::putPacket(const MediaMessage& message) {
    {
        CriticalSectionHolder hold(&m_jitterLock);
        if (m_jitter == nullptr)
            return;
        JitterBufferPacket packet{};
        packet.data = reinterpret_cast<char*>(message.data() + 1);
        // A packet is decoded out of a copy of at most this size.
        // After the format byte; an empty message has no packet.
        packet.len = std::min<uint32_t>(message.length() > 0 ? message.length() - 1 : 0, sizeof(m_packet));
        packet.timestamp = message.timestamp();
        packet.span = uint32_t(m_packetSpan);
        jitter_buffer_put(jitterOf(m_jitter), &packet);
    }
    {
        CriticalSectionHolder hold(&m_lock);
        m_waiting = 0;
    }
    if (m_playerQueue->isPaused())
        m_playerQueue->resume();
}

int32_t StreamAudioOutput::decodeFrame(StreamAudioBlock* block) {
    uint32_t formatWord;
    bool voice;
    int32_t packetSamples;
    bool hasOwnTransform;
    SoundXform ownTransform;
    {
        CriticalSectionHolder jitterHold(&m_jitterLock);
        CriticalSectionHolder hold(&m_lock);
        hasOwnTransform = m_hasVoiceTransform;
        ownTransform = m_voiceTransform;
        formatWord = uint32_t(m_sound.format);
        voice = usesJitterBufferLocked();
        packetSamples = m_sound.sampleCount;
    }
    const uint32_t codec = soundformat::codec(formatWord);
    const int32_t rate = outputRate(formatWord);
    int32_t frameSamples;
    switch (codec) {
        case soundformat::kG711Alaw:
        case soundformat::kG711Ulaw:
            frameSamples = 80;
            break;
        case soundformat::kSpeex:
            frameSamples = 320;
            break;
        case soundformat::kNellymoser16k:
        case soundformat::kNellymoser8k:
        case soundformat::kNellymoser:
            frameSamples = std::max(packetSamples, 1);
            break;
        default:
            frameSamples = rate * 20 / 1000;
            break;
    }
    const int32_t frameBytes = soundformat::bytesPerFrame(formatWord);
    if (!voice || block->capacity < frameSamples * frameBytes)
        return -1;
    const int32_t frameMs = rate > 0 ? frameSamples * 1000 / rate : 0;
    int32_t count = 0;
    {
        CriticalSectionHolder jitterHold(&m_jitterLock);
        if (m_jitter == nullptr)
            return 0;
        if (m_decoder == nullptr)
            return 0;
        uint8_t* out = block->samples.get();
        // What is left of the current packet first.
        count = m_decoder->decompress(out, frameSamples);
        if (count == 0) {
            if (m_lastPacketMs > 0)
                m_packetSpan = m_lastPacketMs;
            JitterBufferPacket packet{};
            packet.data = reinterpret_cast<char*>(m_packet);
            packet.len = sizeof(m_packet);
            if (m_concealLeftMs > 0) {
                count = m_decoder->concealLoss(out, frameSamples);
                m_concealLeftMs -= frameMs;
            } else {
                // The next packet is copied over the current one: the
                // decoder lets go of it first (MP3 keeping what it has not
                // read).
                m_decoder->detachData();
                spx_int32_t offset = 0;
                const int status = jitter_buffer_get(jitterOf(m_jitter), &packet, frameMs, &offset);
                if (status == JITTER_BUFFER_OK) {
                    {
                        CriticalSectionHolder hold(&m_lock);
                        m_sound.data = m_packet;
                        m_sound.dataLength = int32_t(packet.len);
                    }
                    m_decoder->setup(&m_sound, false, false);
                    m_lossCount = 0;
                    m_lastPacketMs = int32_t(packet.span);
                    m_jitterTime = int32_t(packet.timestamp);
                    count = m_decoder->decompress(out, frameSamples);
                } else if (status == JITTER_BUFFER_INSERTION) {
                    count = m_decoder->concealLoss(out, frameSamples);
                    m_concealLeftMs = m_packetSpan - frameMs;
                } else if (m_lossCount < kMaxConcealedLosses) {
                    count = m_decoder->concealLoss(out, frameSamples);
                    m_lossCount++;
                }
            }
            if (m_decoder->activity() <= kSilentActivity)
                jitter_buffer_update_delay(jitterOf(m_jitter), &packet, nullptr);
            jitter_buffer_tick(jitterOf(m_jitter));
        }
        m_jitterTime += frameMs;
    }
    const int32_t d = rate > 0 ? int32_t(int64_t(count) * 1000 / rate) : 0;
    block->length = count * frameBytes;
    block->endTime = m_jitterTime;
    block->durationMs = d;
    {
        CriticalSectionHolder hold(&m_lock);
        m_queuedMs += d;
    }
    if (count > 0 && (hasOwnTransform || m_mediaStream != nullptr)) {
        const SoundXform xform = hasOwnTransform ? ownTransform : m_mediaStream->soundXform();
        if (!xform.isIdentity())
            applySoundXform(block->samples.get(), count, formatWord, xform);
    }
    return count;
}
