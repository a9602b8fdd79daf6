#include "media/audio/Mp3Decompressor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"
#include "media/audio/codecs/MpegAudioDecoder.h"
#include "media/audio/codecs/MpegAudioFrameInfo.h"

namespace {

// The frames decoded after a fast skip, so that the bit reservoir has its
// history again: four layer III frames.
constexpr int64_t kReservoirWarmUpFrames = 4608;
constexpr int32_t kFrameHeaderBytes = 4;

bool frameAt(const SoundRecord* sound, int32_t at, MpegAudioFrameInfo* info) {
    return sound->dataLength - at >= kFrameHeaderBytes &&
           MpegAudioDecoder::parseFrameInfo(sound->data + at, info) == 1;
}

int32_t frameBytes(const MpegAudioFrameInfo& info) {
    return std::max(info.frameLengthBits / 8, 1);
}

}  // namespace

Mp3Decompressor::Mp3Decompressor() : m_core(new MpegAudioDecoder()) {}

Mp3Decompressor::~Mp3Decompressor() {
    delete m_core;
}

int32_t Mp3Decompressor::nominalRate() const {
    return soundformat::rateHz(uint32_t(m_sound->format));
}

int32_t Mp3Decompressor::nominalChannels() const {
    return soundformat::channels(uint32_t(m_sound->format));
}

void Mp3Decompressor::clearConverter() {
    m_phase = 0;
    m_historyCount = 0;
    std::memset(m_history, 0, sizeof(m_history));
}

void Mp3Decompressor::setup(SoundRecord* sound, bool reset, bool countSamples) {
    m_sound = sound;
    m_data = sound->data;
    m_pendingSkip = sound->seekLatency;
    if (m_core != nullptr) {
        m_lastData = sound->data;
        m_readPos = 0;
        if (reset) {
            m_core->reset();
            m_pendingBytes = 0;
        }
    }
    if (sound->data == nullptr || sound->dataLength <= kFrameHeaderBytes) {
        if (reset)
            clearConverter();
        return;
    }
    m_inputRate = -1.0;
    int64_t count = 0;
    if (sound->samplesPerFrame != 0) {
        m_inputRate = nominalRate();
        m_inputChannels = nominalChannels();
        count = sound->sampleCount;
    } else {
        MpegAudioFrameInfo info;
        for (int32_t at = 0; at <= sound->dataLength - kFrameHeaderBytes;) {
            if (!frameAt(sound, at, &info)) {
                at++;
                continue;
            }
            if (m_inputRate < 0) {
                m_inputRate = info.sampleRate;
                m_inputChannels = info.channels;
            } else if (info.sampleRate != m_inputRate) {
                break;
            }
            count += info.samplesPerFrame;
            if (!countSamples)
                break;
            at += frameBytes(info);
        }
    }
    if (reset)
        clearConverter();
    if (countSamples && m_inputRate > 0)
        sound->sampleCount = int32_t(std::min<double>(
            std::lround(double(count) * nominalRate() / m_inputRate), SoundRecord::kUnknownSampleCount));
    m_status = kStatusFine;
}

void Mp3Decompressor::detachData() {
    if (m_core != nullptr)
        m_core->keepInput();
    m_data = nullptr;
    m_lastData = nullptr;
}

bool Mp3Decompressor::refersToData(const uint8_t* begin, const uint8_t* end) {
    return m_core != nullptr && m_core->refersToInput(begin, int32_t(end - begin));
}

int32_t Mp3Decompressor::decompress(uint8_t* destination, int32_t samples) {
    if (destination == nullptr) {
        m_pendingSkip += samples;
        return samples;
    }
    if (m_pendingSkip > 0) {
        const int32_t skipped = decodeSamples(nullptr, m_pendingSkip);
        m_pendingSkip -= skipped;
        if (m_pendingSkip > 0)
            return 0;
    }
    return decodeSamples(destination, samples);
}

int64_t Mp3Decompressor::passFrames(int64_t& framesToSkip) {
    const int32_t outputFrameBytes = nominalChannels() * 2;
    const int64_t outputPerInput = std::lround(nominalRate() / m_inputRate);
    int64_t passed = 0;
    MpegAudioFrameInfo info;
    while (m_sound->dataLength - m_readPos > 3) {
        if (!frameAt(m_sound, m_readPos, &info)) {
            // Forward to the next 0xFF that begins a valid header.
            int32_t at = m_readPos + 1;
            while (at < m_sound->dataLength && !(m_sound->data[at] == 0xFF && frameAt(m_sound, at, &info)))
                at++;
            if (at >= m_sound->dataLength)
                return -1;
            m_readPos = at;
        }
        if (m_sound->seekLatency + info.samplesPerFrame >= framesToSkip - kReservoirWarmUpFrames)
            break;
        if (frameBytes(info) > m_sound->dataLength - m_readPos)
            break;
        m_readPos += frameBytes(info);
        framesToSkip -= info.samplesPerFrame;
        passed += outputPerInput * outputFrameBytes * info.samplesPerFrame;
    }
    return passed;
}

int32_t Mp3Decompressor::decodeSamples(uint8_t* destination, int32_t samples) {
    if (m_core == nullptr || samples <= 0) {
        m_status = kStatusError;
        return 0;
    }
    if (m_sound->dataMayMove && m_sound->data != m_lastData && m_lastData != nullptr)
        m_core->relocateInput(m_lastData, m_knownLength, m_sound->data);
    m_lastData = m_sound->data;
    if (m_sound->data == nullptr)
        return 0;
    m_knownLength = m_sound->dataLength;

    const int32_t frameBytesOut = nominalChannels() * 2;
    const int64_t wanted = int64_t(samples) * frameBytesOut;
    int64_t done = 0;
    const bool skipping = destination == nullptr;
    int64_t framesToSkip = 0;
    if (skipping && m_inputRate > 0) {
        framesToSkip = std::lround(samples * m_inputRate / nominalRate());
        const int64_t passed = passFrames(framesToSkip);
        if (passed < 0)
            return 0;
        if (passed > 0) {
            // Decoding starts afresh a few frames before the target.
            done = std::min(passed, wanted);
            m_pendingBytes = 0;
            m_core->reset();
        }
    }
    // An iteration that neither produced nor took anything ends the loop.
    int stalls = 0;
    while (done < wanted && stalls < 2) {
        const int32_t written = convert(skipping ? nullptr : destination + done, int32_t(wanted - done));
        done += written;
        if (done >= wanted)
            break;
        int32_t produced = 0;
        int32_t rate = 0;
        int32_t channels = 0;
        m_status = m_core->decode(m_holding + m_pendingBytes / 2, kHoldingBytes - m_pendingBytes, &produced,
                                  &rate, &channels);
        if (m_status == kStatusFine) {
            if (rate > 0 && rate != m_inputRate)
                m_inputRate = rate;
            if (channels > 0)
                m_inputChannels = channels;
            m_pendingBytes += produced;
            stalls = written == 0 && produced == 0 ? stalls + 1 : 0;
            continue;
        }
        if (m_status == kStatusNeedInput) {
            if (skipping && m_inputRate > 0) {
                framesToSkip = std::lround((wanted - done) / frameBytesOut * m_inputRate / nominalRate());
                const int64_t passed = passFrames(framesToSkip);
                if (passed > 0) {
                    done = std::min(done + passed, wanted);
                    m_pendingBytes = 0;
                    m_core->reset();
                }
            }
            if (m_readPos >= m_sound->dataLength)
                break;
            m_core->feed(m_sound->dataLength - m_readPos, m_sound->data + m_readPos);
            m_readPos = m_sound->dataLength;
            stalls = 0;
            continue;
        }
        if (m_status == kStatusEnd) {
            if (!skipping)
                std::memset(destination + done, 0, size_t(wanted - done));
            break;
        }
        if (m_status == kStatusError) {
            delete m_core;
            m_core = nullptr;
        }
        break;
    }
    if (m_core == nullptr && !skipping)
        std::memset(destination + done, 0, size_t(wanted - done));
    return int32_t(done / frameBytesOut);
}

int32_t Mp3Decompressor::convert(uint8_t* destination, int32_t bytes) {
    const int32_t outChannels = nominalChannels();
    if (m_inputRate == nominalRate() && m_inputChannels == outChannels) {
        const int32_t count = std::min(m_pendingBytes, bytes & ~1);
        if (destination != nullptr)
            std::memcpy(destination, m_holding, size_t(count));
        m_pendingBytes -= count;
        std::memmove(m_holding, reinterpret_cast<uint8_t*>(m_holding) + count, size_t(m_pendingBytes));
        return count;
    }
    if (m_inputRate <= 0)
        return 0;
    const int32_t inChannels = std::clamp(m_inputChannels, 1, 2);
    const int32_t inFrames = m_pendingBytes / (inChannels * 2);
    int32_t wantedFrames = bytes / (outChannels * 2);
    const double nominal = nominalRate();
    int32_t consumed = 0;
    int16_t* out = reinterpret_cast<int16_t*>(destination);
    int32_t written = 0;
    while (wantedFrames > 0) {
        while (m_phase >= 0 && consumed < inFrames) {
            m_phase -= nominal;
            const int16_t* frame = m_holding + consumed * inChannels;
            float* slot = m_history[m_historyCount % kHistoryFrames];
            slot[0] = frame[0];
            slot[1] = inChannels == 2 ? frame[1] : frame[0];
            m_historyCount++;
            consumed++;
        }
        if (m_phase >= 0)
            break;
        // Rates that differ play 32 frames late; channel counts alone take
        // the newest frame.
        const bool ratesDiffer = m_inputRate != nominal;
        const float* frame = ratesDiffer ? m_history[m_historyCount % kHistoryFrames]
                                         : m_history[(m_historyCount + kHistoryFrames - 1) % kHistoryFrames];
        if (out != nullptr) {
            for (int32_t c = 0; c < outChannels; c++)
                out[written * outChannels + c] = int16_t(std::clamp(std::lround(frame[c]), -32768L, 32767L));
        }
        written++;
        wantedFrames--;
        m_phase += m_inputRate;
    }
    const int32_t consumedBytes = consumed * inChannels * 2;
    m_pendingBytes -= consumedBytes;
    std::memmove(m_holding, reinterpret_cast<uint8_t*>(m_holding) + consumedBytes, size_t(m_pendingBytes));
    return written * outChannels * 2;
}
