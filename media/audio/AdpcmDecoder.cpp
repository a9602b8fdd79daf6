#include "media/audio/AdpcmDecoder.h"

#include <algorithm>
#include <cstring>

#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"

namespace {

// The IMA ADPCM step sizes.
constexpr int16_t kStepSizes[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Step index changes by the magnitude bits of a code, for codes of 2 to 5
// bits.
constexpr int8_t kIndex2[] = {-1, 2};
constexpr int8_t kIndex3[] = {-1, -1, 2, 4};
constexpr int8_t kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int8_t kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const int8_t* kIndexTables[4] = {kIndex2, kIndex3, kIndex4, kIndex5};

constexpr int kMaxStepIndex = 88;
constexpr int kHeaderSampleBits = 16;
constexpr int kHeaderIndexBits = 6;
constexpr int kMaxSkipPiece = 16;

}  // namespace

void AdpcmDecoder::init(SoundRecord* sound, bool) {
    m_stereo = soundformat::isStereo(uint32_t(sound->format));
    m_sampleBytes = soundformat::bytesPerSample(uint32_t(sound->format));
    m_predicted[0] = m_predicted[1] = 0;
    m_stepIndex[0] = m_stepIndex[1] = 0;
    m_codeBits = 0;
    m_sampleNumber = 0;
    m_bitBuffer = 0;
    m_bitCount = 0;
    m_end = m_data != nullptr ? m_data + std::max(sound->dataLength, 0) : nullptr;
}

void AdpcmDecoder::detachData() {
    m_data = m_end = nullptr;
}

void AdpcmDecoder::fillBits() {
    // New bytes go in below the buffered bits.
    while (m_bitCount <= 24 && m_data < m_end) {
        m_bitBuffer = (m_bitBuffer << 8) | *m_data++;
        m_bitCount += 8;
    }
}

uint32_t AdpcmDecoder::readBits(int n) {
    if (m_bitCount < n)
        fillBits();
    if (m_bitCount < n)
        return 0;
    m_bitCount -= n;
    return (m_bitBuffer >> m_bitCount) & ((1u << n) - 1);
}

int32_t AdpcmDecoder::readSigned16() {
    return int16_t(uint16_t(readBits(kHeaderSampleBits)));
}

void AdpcmDecoder::skipBits(int64_t n) {
    if (n > 32) {
        n -= m_bitCount;
        m_bitCount = 0;
        m_bitBuffer = 0;
        m_data += std::min<int64_t>(n / 8, m_end - m_data);
        n %= 8;
    }
    while (n > 0) {
        const int piece = int(std::min<int64_t>(n, kMaxSkipPiece));
        readBits(piece);
        n -= piece;
    }
}

int16_t AdpcmDecoder::expand(int channel, uint32_t code) {
    int32_t& index = m_stepIndex[channel];
    index = std::clamp(index, 0, kMaxStepIndex);
    const int32_t step = kStepSizes[index];
    const uint32_t signBit = 1u << (m_codeBits - 1);
    int32_t delta = 0;
    int shift = 0;
    for (uint32_t bit = signBit >> 1; bit != 0; bit >>= 1, shift++) {
        if (code & bit)
            delta += step >> shift;
    }
    delta += step >> (m_codeBits - 1);
    int32_t& predicted = m_predicted[channel];
    predicted = std::clamp(code & signBit ? predicted - delta : predicted + delta, -32768, 32767);
    index = std::clamp(index + kIndexTables[m_codeBits - 2][code & (signBit - 1)], 0, kMaxStepIndex);
    return int16_t(predicted);
}

bool AdpcmDecoder::decode(int16_t* out, int32_t samples) {
    const int channels = m_stereo ? 2 : 1;
    for (int32_t i = 0; i < samples; i++) {
        // No whole code is left: the stream has ended (reading on would
        // decode zeros into a ramp).
        if (m_data >= m_end && m_bitCount < m_codeBits)
            return false;
        const int32_t s = m_sampleNumber++;
        for (int c = 0; c < channels; c++) {
            int16_t sample;
            if (s % kPacketSamples == 0) {
                m_predicted[c] = readSigned16();
                m_stepIndex[c] = int32_t(readBits(kHeaderIndexBits));
                sample = int16_t(m_predicted[c]);
            } else {
                sample = expand(c, readBits(m_codeBits));
            }
            if (out != nullptr)
                *out++ = sample;
        }
    }
    return true;
}

void AdpcmDecoder::skip(int32_t samples) {
    const int channels = m_stereo ? 2 : 1;
    const int64_t packetBits =
        int64_t(m_codeBits) * (kPacketSamples - 1) + kHeaderSampleBits + kHeaderIndexBits;
    skipBits(int64_t(samples / kPacketSamples) * packetBits * channels);
    int32_t rest = samples % kPacketSamples;
    const int32_t piece = m_stereo ? 512 : 1024;
    while (rest > 0 && decode(nullptr, std::min(rest, piece)))
        rest -= std::min(rest, piece);
}

int32_t AdpcmDecoder::decompress(uint8_t* destination, int32_t samples) {
    if (m_sampleBytes != 2 || m_data == nullptr || samples <= 0)
        return 0;
    if (m_codeBits == 0)
        m_codeBits = int32_t(readBits(2)) + 2;
    if (m_data >= m_end && m_bitCount < m_codeBits)
        return 0;
    if (destination == nullptr) {
        skip(samples);
        return samples;
    }
    const int channels = m_stereo ? 2 : 1;
    int16_t* out = reinterpret_cast<int16_t*>(destination);
    for (int32_t done = 0; done < samples; done++) {
        if (!decode(out + done * channels, 1)) {
            // The data ran out: what was not decoded is silence.
            std::memset(out + done * channels, 0, size_t(samples - done) * channels * sizeof(int16_t));
            break;
        }
    }
    return samples;
}
