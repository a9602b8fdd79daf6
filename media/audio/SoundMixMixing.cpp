// Mixing one output block: each audible channel is decoded into a scratch
// buffer by the path of its kind (streaming, script, timeline event sound),
// converted to the output format, faded in, enveloped and transformed; then
// the scratch buffers are summed with clamping into the output buffer.
#include <algorithm>
#include <cstring>

#include "media/audio/CSoundChannel.h"
#include "media/audio/SampleConversion.h"
#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundMix.h"
#include "media/audio/SoundRecord.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/CorePlayer.h"

namespace {

// The fade-in ramp reaches full level after at most this many 44.1 kHz
// samples (a quarter second).
constexpr int32_t kFadeInSamples = 11025;
// Budget of supplier calls once something was decoded.
constexpr int32_t kSupplierBudgetAfterProgress = 32;

void writeSilence(uint8_t* at, int32_t frames, uint32_t format) {
    if (at != nullptr && frames > 0)
        std::memset(at, soundformat::is16Bit(format) ? 0 : 128,
                    size_t(frames) * soundformat::bytesPerFrame(format));
}

int16_t clamp16(int32_t v) {
    return int16_t(std::clamp(v, -32768, 32767));
}

}  // namespace

void SoundMix::fillBuffer(int32_t i, bool silence) {
    if (i < 0 || i >= kMaxBuffers)
        return;
    if (m_bufferStartTime[i] != 0) {
        for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next)
            channel->bufferConsumed(i, m_bufferStartTime[i]);
        m_bufferStartTime[i] = 0;
    }
    if (m_buffers[i] == nullptr)
        return;
    BufferRecord* record = &m_bufferRecords[i];
    beginFill(record);
    if (silence)
        std::memset(m_buffers[i], soundformat::is16Bit(m_outputFormat) ? 0 : 128, m_bufferBytes);
    else
        mixBuffer(i);
    record->filled = 1;
    onBufferDone(record);
}

void SoundMix::mixBuffer(int32_t i) {
    bool audible = false;
    int32_t count = 0;
    uint8_t* blocks[kMaxScratchBuffers] = {};
    SecurityContext* contexts[kMaxScratchBuffers] = {};
    for (CSoundChannel* channel = m_channels; channel != nullptr; channel = channel->next) {
        if (channel->deferredStart) {
            audible = true;
            continue;
        }
        if (channel->stopping || channel->player->soundState().isSuspended())
            continue;
        if (channel->supplier == nullptr || !channel->drained)
            audible = true;
        uint8_t* block = nullptr;
        if (count < kMaxScratchBuffers) {
            contexts[count] = channel->contentContext();
            block = nextScratchBuffer();
            blocks[count++] = block;
        }
        const uint32_t format = uint32_t(channel->sound->format);
        const int32_t n = m_blockSamples44 >> soundformat::rateShift(format);
        if (channel->supplier != nullptr)
            mixStreamingChannel(channel, i, block, n);
        else if (channel->channelObject() != nullptr)
            mixScriptChannel(channel, i, block, n);
        else
            mixEventChannel(channel, block, n);
        if (channel->supplier != nullptr && channel->sourceEnded && channel->drained) {
            // A stream whose tags ended has been heard to its last block:
            // it stops, also when its timeline no longer plays, and has
            // played to its end. A stream that waits for its content to
            // load stays.
            channel->stopping = 1;
            channel->completed = 1;
            m_channelStopped = true;
        }
        if (block != nullptr) {
            if (channel->player->soundState().isMuted())
                writeSilence(block, n, format);
            if (channel->fadeIn) {
                channel->fadeIn = 0;
                SoundEnvelope fade;
                fade.count = 2;
                fade.points[0] = {0, 0, 0};
                fade.points[1] = {std::min(m_blockSamples44, kFadeInSamples), SoundEnvelope::kFullLevel,
                                  SoundEnvelope::kFullLevel};
                applyEnvelope(format, block, m_blockSamples44, 0, fade);
            }
            convertToOutput(channel, block, n);
        }
        if (channel->envelope.count > 0) {
            if (block != nullptr)
                applyEnvelope(m_outputFormat, block, m_blockSamples44, channel->envelopeClock,
                              channel->envelope);
            channel->envelopeClock += m_blockSamples44;
        }
        if (block != nullptr) {
            applyTransforms(channel, block);
            if (channel->trackPeaks)
                trackPeaks(channel, block);
        }
    }
    sumInto(i, blocks, count);
    if (m_captureSpectrum)
        captureSpectrum(m_buffers[i], contexts, count);
    m_nextScratch = 0;
    m_idleBlocks = audible ? 0 : m_idleBlocks + 1;
}

// ---- The three paths -----------------------------------------------------------------

void SoundMix::mixStreamingChannel(CSoundChannel* channel, int32_t i, uint8_t* block, int32_t n) {
    SoundRecord* sound = channel->sound;
    const uint32_t format = uint32_t(sound->format);
    const int shift = soundformat::rateShift(format);
    const int32_t frameBytes = soundformat::bytesPerFrame(format);
    channel->bufferSamples[i] = 0;
    int32_t budget = sound->samplesPerFrame != 0 ? sound->seekLatency / sound->samplesPerFrame + 8
                                                 : sound->seekLatency + 1;
    uint8_t* write = block;
    int32_t remaining = n;
    while (remaining > 0) {
        // A catch-up stage's surplus from the last block plays first.
        if (const int32_t waiting = channel->drainRateAdapter(write, remaining * frameBytes)) {
            if (write != nullptr)
                write += waiting * frameBytes;
            remaining -= waiting;
            if (remaining == 0)
                break;
        }
        int32_t k = std::min(remaining, channel->blockRemaining);
        if (k >= 1) {
            int32_t decoded;
            int32_t produced;
            if (channel->blockEmpty || channel->decoder == nullptr) {
                writeSilence(write, k, format);
                decoded = produced = k;
            } else if (write == nullptr) {
                decoded = produced = channel->decoder->decompress(nullptr, k);
            } else {
                const int32_t factor = channel->catchUpFactor();
                if (const int32_t ahead = channel->catchUpDecodeCount(remaining, channel->blockRemaining, factor)) {
                    k = ahead;
                    decoded = channel->decoder->decompress(channel->adapterBuffer, k);
                    produced = channel->runCatchUp(write, remaining, decoded, factor);
                } else {
                    decoded = channel->decoder->decompress(write, k);
                    produced = channel->runRateAdapter(write, remaining * frameBytes, decoded, factor);
                }
            }
            if (decoded == 0 && (channel->ended || budget == 0))
                break;
            if (sound->samplesPerFrame == 0 && decoded < k && decoded >= 1)
                channel->decoder->resync(sound);
            if (!channel->ended)
                channel->bufferSamples[i] += decoded << shift;
            if (write != nullptr)
                write += produced * frameBytes;
            channel->blockRemaining -= decoded;
            remaining -= produced;
            if (decoded > 0) {
                budget = kSupplierBudgetAfterProgress;
                continue;
            }
        }
        const bool progressed = channel->supplier(channel) != 0;
        channel->ended = !progressed;
        if (progressed) {
            channel->drained = 0;
            budget--;
        }
        if (channel->blockRemaining > 0) {
            channel->blockEmpty = 0;
            if (channel->legacyPosition != nullptr)
                channel->legacyPosition->fetch_add(int64_t(sound->sampleCount) << shift, std::memory_order_relaxed);
        } else {
            // A frame without a block plays one block's length of silence,
            // which keeps the stream's timing.
            channel->blockEmpty = 1;
            if (channel->pendingBlockFlag && channel->pendingBlock < 0) {
                channel->blockRemaining = -channel->pendingBlock;
                channel->pendingBlockFlag = 0;
                channel->pendingBlock = 0;
            } else {
                channel->blockRemaining = sound->sampleCount;
            }
            if (channel->blockRemaining <= 0)
                break;
        }
    }
    writeSilence(write, remaining, format);
}

void SoundMix::mixScriptChannel(CSoundChannel* channel, int32_t i, uint8_t* block, int32_t n) {
    SoundRecord* sound = channel->sound;
    const uint32_t format = uint32_t(sound->format);
    const int shift = soundformat::rateShift(format);
    const int32_t frameBytes = soundformat::bytesPerFrame(format);
    channel->bufferSamples[i] = 0;
    const bool generated = soundformat::codec(format) == soundformat::kDynamicSamples;
    uint8_t* write = block;
    int32_t remaining = n;
    bool ends = false;
    while (remaining > 0) {
        const int32_t k = std::min(remaining, channel->endPosition - channel->position);
        if (k < 0)
            break;
        int32_t decoded = 0;
        if (k >= 1 && !(sound->starved && !sound->complete)) {
            decoded = channel->decoder->decompress(write, k);
            const int32_t state = channel->decoder->state();
            // A decoder that can give no more ends the block; the rest is
            // silence rather than what the scratch buffer held before.
            if (decoded == 0 && (state == SoundDecoder::kStateError || state == SoundDecoder::kStateEnded))
                break;
        }
        channel->bufferSamples[i] += decoded << shift;
        if (k > 0 && decoded >= k) {
            if (write != nullptr)
                write += k * frameBytes;
            channel->position += k;
        } else if (generated) {
            // Script's samples play as they came, silence after them; such a
            // sound ends only when its source has ended and gives nothing.
            if (decoded == 0) {
                ends = true;
                break;
            }
            if (write != nullptr)
                write += decoded * frameBytes;
            channel->position += decoded;
            remaining -= decoded;
            break;
        } else if (sound->complete) {
            if (--channel->loops < 1) {
                ends = true;
                break;
            }
            if (channel->contentVersion >= 10) {
                std::fill(std::begin(channel->bufferSamples), std::end(channel->bufferSamples), 0);
                channel->playedSamples = 0;
                channel->lastBufferSamples = 0;
            }
            rewindChannel(channel);
            continue;
        } else {
            // Still loading: what is missing plays as silence.
            sound->starved = 1;
            if (write != nullptr) {
                writeSilence(write + decoded * frameBytes, k - decoded, format);
                write += k * frameBytes;
            }
            channel->position += decoded;
            if (k == 0)
                break;
        }
        remaining -= k;
    }
    writeSilence(write, remaining, format);
    if (ends) {
        channel->stopping = 1;
        channel->completed = 1;
        m_channelStopped = true;
    }
}

void SoundMix::mixEventChannel(CSoundChannel* channel, uint8_t* block, int32_t n) {
    const uint32_t format = uint32_t(channel->sound->format);
    const int32_t frameBytes = soundformat::bytesPerFrame(format);
    uint8_t* write = block;
    int32_t remaining = n;
    while (remaining > 0) {
        const int32_t k = std::min(remaining, channel->endPosition - channel->position);
        if (k < 0)
            break;
        if (k == 0) {
            if (--channel->loops < 1)
                break;
            rewindChannel(channel);
            continue;
        }
        channel->decoder->decompress(write, k);
        if (write != nullptr)
            write += k * frameBytes;
        channel->position += k;
        if (channel->legacyPosition != nullptr)
            channel->legacyPosition->store(int64_t(channel->position) << soundformat::rateShift(format),
                                           std::memory_order_relaxed);
        remaining -= k;
    }
    if (remaining > 0) {
        // The end: a channel plays max(loops, 1) times in all. A sound of
        // a content's dictionary has played to its end.
        writeSilence(write, remaining, format);
        if (channel->character() != nullptr)
            channel->completed = 1;
        channel->stopping = 1;
        m_channelStopped = true;
    }
}

void SoundMix::rewindChannel(CSoundChannel* channel) {
    channel->position = channel->inPoint >> soundformat::rateShift(uint32_t(channel->sound->format));
    channel->decoder->setup(channel->sound, true, false);
    if (channel->position > 0)
        channel->decoder->decompress(nullptr, channel->position);
}

// ---- Per-channel processing ----------------------------------------------------------

void SoundMix::convertToOutput(CSoundChannel* channel, uint8_t* block, int32_t n) {
    uint32_t format = uint32_t(channel->sound->format);
    const uint32_t sourceShape =
        format & (soundformat::kStereo | soundformat::k16Bit | soundformat::kRateMask);
    const uint32_t outputShape =
        m_outputFormat & (soundformat::kStereo | soundformat::k16Bit | soundformat::kRateMask);
    if (sourceShape == outputShape || n <= 0)
        return;
    const int32_t frameBytes = soundformat::bytesPerFrame(format);
    uint8_t lastOfBlock[4];
    std::memcpy(lastOfBlock, block + (n - 1) * frameBytes, frameBytes);
    if (!channel->haveLastFrame) {
        std::memcpy(channel->lastFrame, block, frameBytes);
        channel->haveLastFrame = 1;
    }
    int32_t frames = n;
    for (int shift = soundformat::rateShift(format); shift > 0; shift--) {
        upsampleOctave(block, frames, format, channel->lastFrame);
        frames *= 2;
    }
    if (!soundformat::is16Bit(format)) {
        widenTo16Bit(block, frames * soundformat::channels(format));
        format |= soundformat::k16Bit;
    }
    if (!soundformat::isStereo(format))
        monoToStereo16(block, frames);
    std::memcpy(channel->lastFrame, lastOfBlock, frameBytes);
}

void SoundMix::applyTransforms(CSoundChannel* channel, uint8_t* block) {
    PlayerSoundState& state = channel->player->soundState();
    SoundXform xform = state.transform();
    if (channel->transform != nullptr)
        xform = SoundXform::concat(state.transform(), *channel->transform);
    else if (channel->clipTimeline() != nullptr)
        xform = SoundXform::concat(channel->clipTransform, state.transform());
    // A mono sound, now the same in both outputs, takes only the volume: its
    // block is transformed as mono samples, twice as many.
    if (soundformat::isStereo(uint32_t(channel->sound->format)))
        applySoundXform(block, m_blockSamples, m_outputFormat, xform);
    else
        applySoundXform(block, 2 * m_blockSamples, m_outputFormat & ~soundformat::kStereo, xform);
}

void SoundMix::trackPeaks(CSoundChannel* channel, const uint8_t* block) {
    const int16_t* v = reinterpret_cast<const int16_t*>(block);
    int32_t minimum[2] = {32767, 32767};
    int32_t maximum[2] = {-32768, -32768};
    for (int32_t f = 0; f < m_blockSamples; f++) {
        for (int c = 0; c < 2; c++) {
            minimum[c] = std::min<int32_t>(minimum[c], v[2 * f + c]);
            maximum[c] = std::max<int32_t>(maximum[c], v[2 * f + c]);
        }
    }
    channel->leftPeak = maximum[0] - minimum[0];
    channel->rightPeak = maximum[1] - minimum[1];
}

// ---- Summing -------------------------------------------------------------------------

void SoundMix::sumInto(int32_t i, uint8_t* const* blocks, int32_t count) {
    int16_t* out = reinterpret_cast<int16_t*>(m_buffers[i]);
    const int32_t samples = m_bufferBytes / 2;
    if (count == 0) {
        std::memset(out, 0, m_bufferBytes);
        return;
    }
    if (count == 1) {
        std::memcpy(out, blocks[0], m_bufferBytes);
        return;
    }
    if (count == 2) {
        const int16_t* a = reinterpret_cast<const int16_t*>(blocks[0]);
        const int16_t* b = reinterpret_cast<const int16_t*>(blocks[1]);
        for (int32_t s = 0; s < samples; s++)
            out[s] = clamp16(int32_t(a[s]) + b[s]);
        return;
    }
    for (int32_t chunk = 0; chunk < samples; chunk += kAccumulatorSamples) {
        const int32_t length = std::min(kAccumulatorSamples, samples - chunk);
        const int16_t* first = reinterpret_cast<const int16_t*>(blocks[0]) + chunk;
        for (int32_t s = 0; s < length; s++)
            m_accumulator[s] = first[s];
        for (int32_t c = 1; c < count; c++) {
            const int16_t* v = reinterpret_cast<const int16_t*>(blocks[c]) + chunk;
            for (int32_t s = 0; s < length; s++)
                m_accumulator[s] += v[s];
        }
        for (int32_t s = 0; s < length; s++)
            out[chunk + s] = clamp16(m_accumulator[s]);
    }
}

void SoundMix::captureSpectrum(const uint8_t* output, SecurityContext* const* contexts, int32_t count) {
    std::fill(std::begin(m_spectrumContexts), std::end(m_spectrumContexts), nullptr);
    std::copy(contexts, contexts + count, m_spectrumContexts);
    const int16_t* v = reinterpret_cast<const int16_t*>(output);
    for (int32_t k = 0; k < kSpectrumFrames; k++) {
        const bool inBlock = count > 0 && k < m_blockSamples;
        m_spectrumLeft[k] = inBlock ? v[2 * k] : 0;
        m_spectrumRight[k] = inBlock ? v[2 * k + 1] : 0;
    }
}

void SoundMix::readSpectrum(int16_t* left, int16_t* right, SecurityContext** contexts) {
    CriticalSectionHolder hold(&soundLock());
    std::copy(std::begin(m_spectrumLeft), std::end(m_spectrumLeft), left);
    std::copy(std::begin(m_spectrumRight), std::end(m_spectrumRight), right);
    for (int32_t k = 0; k < kMaxScratchBuffers; k++) {
        SecurityContext* context = m_spectrumContexts[k];
        bool listed = false;
        for (CSoundChannel* channel = m_channels; channel != nullptr && !listed; channel = channel->next)
            listed = channel->contentContext() == context;
        contexts[k] = listed ? context : nullptr;
    }
}
