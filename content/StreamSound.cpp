#include "content/StreamSound.h"

#include <algorithm>

#include "content/parsing/RefCountedBuffer.h"
#include "content/ScriptThread.h"
#include "content/SwfTagCodes.h"
#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundFormat.h"

namespace {

// A stream block of the Nellymoser codecs holds four samples per byte.
constexpr int32_t kNellymoserSamplesPerByte = 4;

uint16_t readUI16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool isNellymoser(uint32_t codec) {
    return codec == soundformat::kNellymoser16k || codec == soundformat::kNellymoser8k ||
           codec == soundformat::kNellymoser;
}

}  // namespace

StreamSound::~StreamSound() {
    RefCountedBuffer::release(m_bytes);
}

void StreamSound::readHead(uint8_t playback, uint8_t streamFormat, uint16_t blockSamples, int16_t latency) {
    playbackFormat = playback;
    declared = 1;
    record.reset();
    record.format = streamFormat;
    record.sampleCount = blockSamples;
    record.samplesPerFrame = blockSamples;
    samplesPerBlock = blockSamples;
    latencySeek = latency;
    ended = 0;
}

void StreamSound::shareBytes(RefCountedBuffer* bytes) {
    if (bytes == m_bytes)
        return;
    if (bytes != nullptr)
        bytes->retain();
    RefCountedBuffer::release(m_bytes);
    m_bytes = bytes;
}

void StreamSound::noteLoading(int32_t loadedBytes, int32_t loadedFrames, bool complete, int32_t frames) {
    framesLoaded.store(loadedFrames, std::memory_order_relaxed);
    bufferFrames.store(frames, std::memory_order_relaxed);
    allLoaded.store(complete, std::memory_order_relaxed);
    available.store(loadedBytes, std::memory_order_release);
}

bool StreamSound::stillWaiting() const {
    if (available.load(std::memory_order_acquire) > 0 && allLoaded.load(std::memory_order_relaxed))
        return false;
    return framesLoaded.load(std::memory_order_relaxed) <
           framesFed + bufferFrames.load(std::memory_order_relaxed);
}

int StreamSound::feed(CSoundChannel* channel) {
    ScriptThread* timeline = channel->streamTimeline();
    StreamSound* stream = timeline != nullptr ? timeline->streamSound() : nullptr;
    return stream != nullptr ? stream->feedBlock(channel) : 0;
}

int StreamSound::feedBlock(CSoundChannel* channel) {
    if (ended || m_bytes == nullptr)
        return 0;
    if (waiting) {
        if (stillWaiting())
            return 0;
        waiting = 0;
    }
    const uint8_t* data = m_bytes->data;
    // The loaded bytes, never past what the main thread said is there.
    const int32_t limit = available.load(std::memory_order_acquire);
    while (true) {
        // The tag header: a short one, or the long form's 32-bit length.
        int32_t at = nextPosition;
        int64_t length = 0;
        int code = SwfTag::kEnd;
        bool arrived = at >= 0 && limit - at >= 2;
        if (arrived) {
            const uint16_t word = readUI16(data + at);
            at += 2;
            code = word >> 6;
            length = word & 0x3F;
            if (length == 0x3F) {
                arrived = limit - at >= 4;
                if (arrived) {
                    length = int64_t(readUI16(data + at)) | int64_t(readUI16(data + at + 2)) << 16;
                    at += 4;
                }
            }
            arrived = arrived && length <= limit - at;
        }
        if (!arrived) {
            // The rest of the tag has not arrived: wait for the buffer to
            // fill. A content with all its data has no more: the stream
            // ends here.
            waiting = 1;
            if (!allLoaded.load(std::memory_order_relaxed))
                return 0;
            ended = 1;
            channel->sourceEnded = 1;
            return 1;
        }
        const int32_t end = at + int32_t(length);
        nextPosition = end;
        switch (code) {
            case SwfTag::kEnd:
                ended = 1;
                channel->sourceEnded = 1;
                return 1;
            case SwfTag::kShowFrame:
                framesFed++;
                return 1;
            case SwfTag::kSoundStreamBlock:
                break;
            case SwfTag::kDefineSound:
            case SwfTag::kInternalSound:
            case SwfTag::kStartSound:
            case SwfTag::kStartSound2:
                // Past the queue's room (a burst the main thread has not
                // taken yet) a sound is not started twice, only not at all.
                if (feederTagCount < kMaxFeederTags)
                    feederTags[feederTagCount++] = FeederTag{uint16_t(code), at, end};
                continue;
            default:
                continue;
        }
        const uint32_t codec = soundformat::codec(uint32_t(record.format));
        int32_t samples = samplesPerBlock;
        int32_t seek = 0;
        if (isNellymoser(codec)) {
            samples = int32_t(std::min<int64_t>(length * kNellymoserSamplesPerByte, INT32_MAX));
        } else if (codec == soundformat::kMp3) {
            if (end - at < 4)
                continue;
            samples = readUI16(data + at);
            seek = int16_t(readUI16(data + at + 2));
            at += 4;
        }
        record.data = data + at;
        record.dataLength = end - at;
        record.sampleCount = samples;
        record.seekLatency = 0;
        channel->blockRemaining = samples;
        SoundDecoder* decoder = channel->decoder;
        if (decoder == nullptr || codec > soundformat::kLastStreamCodec)
            continue;
        if (codec == soundformat::kMp3) {
            // The first block after a start drops the encoder's delay that
            // it declares; the frames carry on across blocks.
            if (skipPending && samples > 0 && seek > 0) {
                skipPending = 0;
                record.seekLatency = std::min(seek, samples);
                channel->blockRemaining = samples - record.seekLatency;
            } else if (samples > 0 && seek >= 0) {
                skipPending = 0;
            }
            decoder->setup(&record, false, false);
        } else {
            // Every block of the other codecs decodes on its own.
            decoder->setup(&record, true, false);
        }
    }
}
