#include "media/audio/codecs/NellymoserCodec.h"

#include <cmath>
#include <cstring>
#include <new>

#include "media/audio/codecs/NellymoserBitAllocation.h"
#include "media/audio/codecs/NellymoserSign.h"
#include "media/audio/codecs/NellymoserTables.h"
#include "media/audio/codecs/NellymoserTransform.h"

namespace {

using namespace nellymoser;

constexpr int32_t kSubBlockSamples = 128;
constexpr float kZeroBitMagnitude = 0.7071f;

// Fields of n bits, least significant bit first, in a ring of bytes.
class BitRing {
public:
    BitRing(uint8_t* buffer, uint16_t size, uint16_t& byteIndex, uint8_t& bitIndex)
        : buffer_(buffer), size_(size), byte_(byteIndex), bit_(bitIndex) {}

    uint32_t read(int n) {
        uint32_t value = 0;
        for (int i = 0; i < n; ++i) {
            value |= static_cast<uint32_t>((buffer_[byte_] >> bit_) & 1) << i;
            advance();
        }
        return value;
    }
    // The first bit of a byte overwrites it, so the buffer needs no clearing.
    void write(uint32_t value, int n) {
        for (int i = 0; i < n; ++i) {
            const uint8_t bit = static_cast<uint8_t>((value >> i) & 1);
            buffer_[byte_] = bit_ == 0 ? bit : static_cast<uint8_t>(buffer_[byte_] | (bit << bit_));
            advance();
        }
    }
    void skip(int n) {
        for (int i = 0; i < n; ++i)
            advance();
    }

private:
    void advance() {
        if (++bit_ == 8) {
            bit_ = 0;
            if (++byte_ >= size_)
                byte_ = 0;
        }
    }

    uint8_t* buffer_;
    uint16_t size_;
    uint16_t& byte_;
    uint8_t& bit_;
};

uint16_t check(const NellymoserCodec* handle, uint8_t kind, const NellymoserBlock* block) {
    if (handle == nullptr || handle->tag != NellymoserCodec::kValidTag)
        return kBadHandle;
    if (handle->kind != kind)
        return kind == NellymoserCodec::kEncoder ? kNotEncoder : kNotDecoder;
    if (block == nullptr)
        return kNullArgument;
    if (block->codedBuffer == nullptr)
        return kNoCodedBuffer;
    if (block->samples == nullptr)
        return kNoSamples;
    if (block->readByteIndex >= block->bufferSize)
        return kBadReadByte;
    if (block->writeByteIndex >= block->bufferSize)
        return kBadWriteByte;
    if (block->readBitIndex > 7)
        return kBadReadBit;
    if (block->writeBitIndex > 7)
        return kBadWriteBit;
    return kOk;
}

uint16_t create(NellymoserCodec** handle, uint8_t kind) {
    if (handle == nullptr)
        return kCannotCreate;
    *handle = nullptr;
    NellymoserCodec* codec = new (std::nothrow) NellymoserCodec{NellymoserCodec::kValidTag, kind, nullptr};
    if (codec == nullptr)
        return kCannotCreate;
    codec->state = new (std::nothrow) float[64]();
    if (codec->state == nullptr) {
        delete codec;
        return kCannotCreate;
    }
    *handle = codec;
    return kOk;
}

uint16_t destroy(NellymoserCodec** handle, uint8_t kind) {
    if (handle == nullptr || *handle == nullptr)
        return kNullArgument;
    NellymoserCodec* codec = *handle;
    if (codec->tag != NellymoserCodec::kValidTag)
        return kBadHandle;
    if (codec->kind != kind)
        return kNotEncoder;
    codec->tag = 0;
    codec->kind = 0;
    delete[] codec->state;
    delete codec;
    *handle = nullptr;
    return kOk;
}

// Each coefficient's exponent, from the band exponents.
void spreadExponents(const int32_t* bandExponents, int32_t* exponents) {
    for (int32_t band = 0; band < kBands; ++band) {
        for (int32_t j = kBandStarts[band]; j < kBandStarts[band + 1]; ++j)
            exponents[j] = bandExponents[band];
    }
}

// Index of the level of row `bits` nearest to `value` (the lower on a tie).
uint32_t nearestLevel(int32_t bits, float value) {
    const float* row = levels(bits);
    int32_t low = 0, high = (1 << bits) - 1;
    if (value <= row[low])
        return 0;
    if (value >= row[high])
        return static_cast<uint32_t>(high);
    while (high - low > 1) {
        const int32_t middle = (low + high) / 2;
        if (row[middle] <= value) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return static_cast<uint32_t>(value - row[low] <= row[high] - value ? low : high);
}

// Truncated towards zero and saturated; a block whose envelope overflows
// the float range gives NaN, which becomes 0.
int16_t toSample(float value) {
    if (value != value)
        return 0;
    if (value > 32767.0f)
        return 32767;
    if (value < -32768.0f)
        return -32768;
    return static_cast<int16_t>(value);
}

}  // namespace

uint16_t createEncoder(NellymoserCodec** handle) {
    return create(handle, NellymoserCodec::kEncoder);
}
uint16_t createDecoder(NellymoserCodec** handle) {
    return create(handle, NellymoserCodec::kDecoder);
}
uint16_t destroyEncoder(NellymoserCodec** handle) {
    return destroy(handle, NellymoserCodec::kEncoder);
}
uint16_t destroyDecoder(NellymoserCodec** handle) {
    return destroy(handle, NellymoserCodec::kDecoder);
}

uint16_t decodeBlock(NellymoserCodec* handle, NellymoserBlock* block) {
    const uint16_t status = check(handle, NellymoserCodec::kDecoder, block);
    if (status != kOk)
        return status;
    BitRing ring(block->codedBuffer, block->bufferSize, block->readByteIndex, block->readBitIndex);

    int32_t bandExponents[kBands];
    float gains[kBands];
    bandExponents[0] = kInitialExponents[ring.read(6)];
    for (int32_t band = 1; band < kBands; ++band)
        bandExponents[band] = bandExponents[band - 1] + kExponentDeltas[ring.read(5)];
    for (int32_t band = 0; band < kBands; ++band) {
        gains[band] = static_cast<float>(std::exp2(bandExponents[band] / 2048.0));
    }
    int32_t exponents[kCodedCoefficients];
    spreadExponents(bandExponents, exponents);
    uint8_t bits[kCodedCoefficients];
    const int32_t padding = nellymoserAllocateBits(exponents, bits);

    for (int32_t sub = 0; sub < 2; ++sub) {
        float coefficients[kSubBlockSamples] = {};
        for (int32_t band = 0; band < kBands; ++band) {
            for (int32_t j = kBandStarts[band]; j < kBandStarts[band + 1]; ++j) {
                if (bits[j] > 0) {
                    coefficients[j] = levels(bits[j])[ring.read(bits[j])] * gains[band];
                } else {
                    coefficients[j] =
                        (nellymoserZeroBitSign() > 0 ? kZeroBitMagnitude : -kZeroBitMagnitude) * gains[band];
                }
            }
        }
        ring.skip(padding);
        float samples[kSubBlockSamples];
        synthesizeSubBlock(coefficients, handle->state, samples);
        for (int32_t i = 0; i < kSubBlockSamples; ++i)
            block->samples[sub * kSubBlockSamples + i] = toSample(samples[i]);
    }
    block->sampleCount = kBlockSamples;
    return kOk;
}

uint16_t encodeBlock(NellymoserCodec* handle, NellymoserBlock* block) {
    const uint16_t status = check(handle, NellymoserCodec::kEncoder, block);
    if (status != kOk)
        return status;
    BitRing ring(block->codedBuffer, block->bufferSize, block->writeByteIndex, block->writeBitIndex);

    float coefficients[2][kSubBlockSamples];
    for (int32_t sub = 0; sub < 2; ++sub) {
        float samples[kSubBlockSamples];
        for (int32_t i = 0; i < kSubBlockSamples; ++i)
            samples[i] = block->samples[sub * kSubBlockSamples + i];
        analyzeSubBlock(samples, handle->state, coefficients[sub]);
    }

    int32_t bandExponents[kBands];
    float inverseGains[kBands];
    for (int32_t band = 0; band < kBands; ++band) {
        float energy = 0;
        for (int32_t sub = 0; sub < 2; ++sub) {
            for (int32_t j = kBandStarts[band]; j < kBandStarts[band + 1]; ++j) {
                energy += coefficients[sub][j] * coefficients[sub][j];
            }
        }
        const float mean = energy / static_cast<float>(2 * (kBandStarts[band + 1] - kBandStarts[band]));
        const float logarithm = static_cast<float>(std::log(mean > 1.0f ? static_cast<double>(mean) : 1.0));
        const int32_t exponent = static_cast<int32_t>(std::floor(logarithm * 1.442695f * 1024.0f + 0.5f));
        // The nearest table value (least squared difference, the first on a tie).
        const int16_t* table = band == 0 ? kInitialExponents : kExponentDeltas;
        const int32_t entries = band == 0 ? 64 : 32;
        const int32_t target = band == 0 ? exponent : exponent - bandExponents[band - 1];
        int32_t best = 0;
        int64_t bestDistance = INT64_MAX;
        for (int32_t i = 0; i < entries; ++i) {
            const int64_t difference = static_cast<int64_t>(table[i]) - target;
            if (difference * difference < bestDistance) {
                bestDistance = difference * difference;
                best = i;
            }
        }
        ring.write(static_cast<uint32_t>(best), band == 0 ? 6 : 5);
        bandExponents[band] = band == 0 ? table[best] : bandExponents[band - 1] + table[best];
        inverseGains[band] = static_cast<float>(1.0 / std::exp2(bandExponents[band] / 2048.0));
    }

    int32_t exponents[kCodedCoefficients];
    spreadExponents(bandExponents, exponents);
    uint8_t bits[kCodedCoefficients];
    const int32_t padding = nellymoserAllocateBits(exponents, bits);

    for (int32_t sub = 0; sub < 2; ++sub) {
        for (int32_t band = 0; band < kBands; ++band) {
            for (int32_t j = kBandStarts[band]; j < kBandStarts[band + 1]; ++j) {
                if (bits[j] == 0)
                    continue;
                ring.write(nearestLevel(bits[j], coefficients[sub][j] * inverseGains[band]), bits[j]);
            }
        }
        ring.write(0, padding);
    }
    return kOk;
}
