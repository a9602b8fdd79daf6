#include "media/audio/codecs/MpegAudioDecoder.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioTables.h"
#include "media/audio/codecs/MpegFrameSearch.h"
#include "media/audio/codecs/MpegLayer12.h"
#include "media/audio/codecs/MpegLayer3.h"
#include "media/audio/codecs/MpegPcmOutput.h"

namespace {

uintptr_t address(const uint8_t* p) {
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

int16_t mpegSampleToPcm(int32_t value) {
    const int64_t sum = static_cast<int64_t>(value) + 4096;
    if (sum >= 0x10000000)
        return 32767;
    if (sum <= -0x10000000)
        return -32768;
    return static_cast<int16_t>(sum >> 13);
}

MpegAudioDecoder::MpegAudioDecoder() : overlap_(nullptr), constructed_(0), holding_(nullptr) {
    stream_.reservoir = nullptr;
    reset();
}

MpegAudioDecoder::~MpegAudioDecoder() {
    if (constructed_)
        release();
}

void MpegAudioDecoder::freeBuffers() {
    delete[] overlap_;
    delete[] stream_.reservoir;
    delete[] holding_;
    overlap_ = nullptr;
    stream_.reservoir = nullptr;
    holding_ = nullptr;
}

void MpegAudioDecoder::reset() {
    if (constructed_)
        freeBuffers();
    stream_ = MpegAudioStream{};
    header_ = MpegAudioHeader{};
    std::memset(subbandSamples_, 0, sizeof subbandSamples_);
    overlap_ = nullptr;
    synthesis_ = MpegSynthesisState{};
    samplesPerChannel_ = 0;
    holding_ = nullptr;
    holdingCapacity_ = 0;
    holdingUsed_ = 0;
    deliveryState_ = 0;
    delivered_ = 0;
    available_ = 0;
    keptInput_ = 0;
    constructed_ = 1;
}

void MpegAudioDecoder::release() {
    if (!constructed_)
        return;
    freeBuffers();
    constructed_ = 0;
}

int32_t MpegAudioDecoder::feed(int32_t length, const uint8_t* data) {
    if (length <= 0) {
        keptInput_ = 0;
        return 0;
    }
    if (keptInput_ > 0) {
        // The holding buffer begins with the bytes kept from the last decode;
        // the joined input keeps a 32-bit count, summed without wrapping.
        if (length > INT32_MAX - keptInput_)
            return 0;
        const int32_t joined = keptInput_ + length;
        if (holdingCapacity_ < joined) {
            uint8_t* grown = new (std::nothrow) uint8_t[joined];
            if (grown == nullptr)
                return 0;
            std::memcpy(grown, holding_, holdingUsed_);
            delete[] holding_;
            holding_ = grown;
            holdingCapacity_ = joined;
        }
        std::memcpy(holding_ + holdingUsed_, data, length);
        holdingUsed_ += length;
        stream_.inputStart = holding_;
        stream_.inputEnd = holding_ + holdingUsed_;
    } else {
        holdingUsed_ = 0;
        stream_.inputStart = data;
        stream_.inputEnd = data + length;
    }
    stream_.frameStart = stream_.inputStart;
    stream_.scanPosition = stream_.inputStart;
    stream_.inSync = false;
    stream_.reader.start(stream_.inputStart, stream_.inputEnd);
    deliveryState_ = 1;
    keptInput_ = 0;
    return length;
}

int32_t MpegAudioDecoder::keepUnconsumedInput() {
    const int32_t count = static_cast<int32_t>(stream_.inputEnd - stream_.frameStart);
    if (count > 0) {
        if (holdingCapacity_ < count) {
            uint8_t* replacement = new (std::nothrow) uint8_t[count];
            if (replacement == nullptr)
                return kNoSamples;
            std::memcpy(replacement, stream_.frameStart, count);
            delete[] holding_;
            holding_ = replacement;
            holdingCapacity_ = count;
        } else {
            std::memmove(holding_, stream_.frameStart, count);
        }
    }
    dropInput();
    keptInput_ = count > 0 ? count : 0;
    holdingUsed_ = keptInput_;
    return kNeedInput;
}

void MpegAudioDecoder::dropInput() {
    keptInput_ = 0;
    holdingUsed_ = 0;
    stream_.inputStart = stream_.inputEnd = nullptr;
    stream_.frameStart = stream_.scanPosition = nullptr;
    stream_.inSync = false;
    stream_.reader.start(nullptr, nullptr);
    deliveryState_ = 0;
}

void MpegAudioDecoder::keepInput() {
    if (!stream_.hasInput())
        return;
    // Everything before the scan position is decoded or was found to be no
    // frame.
    stream_.frameStart = stream_.scanPosition;
    if (keepUnconsumedInput() != kNeedInput)
        dropInput();
}

int32_t MpegAudioDecoder::decodeFrameAudio() {
    switch (header_.layer) {
        case 1:
            return decodeMpegLayer1(header_, stream_.reader, subbandSamples_);
        case 2:
            return decodeMpegLayer2(header_, stream_.reader, subbandSamples_);
        default:
            return decodeMpegLayer3(header_, stream_, subbandSamples_, overlap_);
    }
}

int32_t MpegAudioDecoder::deliver(int16_t* output, int32_t capacity) {
    const bool stereo = synthesis_.channels == 2;
    int32_t count = capacity / (stereo ? 4 : 2);
    if (count > available_ - delivered_)
        count = available_ - delivered_;
    if (count < 0)
        count = 0;
    mpegPcmFromSamples(leftOutput_ + delivered_, stereo ? rightOutput_ + delivered_ : nullptr, count, output);
    delivered_ += count;
    return count * (stereo ? 4 : 2);
}

int32_t MpegAudioDecoder::decode(int16_t* output, int32_t capacity, int32_t* bytesWritten,
                                 int32_t* sampleRate, int32_t* channels) {
    *bytesWritten = 0;
    if (deliveryState_ == 0)
        return kNeedInput;

    if (delivered_ < available_) {
        *bytesWritten = deliver(output, capacity);
    } else {
        MpegAudioHeader header;
        const int32_t found = findMpegFrame(stream_, header);
        stream_.lastError = found;
        switch (found) {
            case mpegerror::kNone:
                break;
            case mpegerror::kSyncLost:
                return kSyncLost;
            case mpegerror::kNoInput:
                deliveryState_ = 0;
                return kNeedInput;
            case mpegerror::kNeedInput:
                return keepUnconsumedInput();
            default:
                return kInvalidHeader;
        }
        *sampleRate = header.sampleRate;
        *channels = header.channels();
        header_ = header;
        const int32_t error = decodeFrameAudio();
        stream_.lastError = error;
        if (error == mpegerror::kNone || error >= 256) {
            const int32_t slots = mpegSamplesPerFrame(header_.layer, header_.lowerSampleRate()) / 32;
            mpegSynthesize(synthesis_, subbandSamples_, header_.channels(), slots, leftOutput_, rightOutput_);
            synthesis_.sampleRate = header_.sampleRate;
            synthesis_.channels = header_.channels();
            synthesis_.samplesPerChannel = slots * 32;
            samplesPerChannel_ = static_cast<uint16_t>(slots * 32);
            available_ = samplesPerChannel_;
            delivered_ = 0;
            if (available_ == 0)
                return kNoSamples;
            *bytesWritten = deliver(output, capacity);
        } else {
            // Out of memory: the frame is decoded again on the next call.
            stream_.scanPosition = stream_.frameStart;
            if (capacity > 0)
                std::memset(output, 0, static_cast<size_t>(capacity));
        }
    }
    if (delivered_ >= available_)
        delivered_ = available_ = 0;
    return kDelivered;
}

void MpegAudioDecoder::relocateInput(const uint8_t* oldBlock, int32_t length, const uint8_t* newBlock) {
    if (!stream_.hasInput())
        return;
    const uintptr_t start = address(oldBlock);
    const uintptr_t end = start + static_cast<uintptr_t>(length);
    if (address(stream_.inputStart) < start || address(stream_.inputEnd) > end)
        return;
    const intptr_t delta = static_cast<intptr_t>(address(newBlock) - start);
    const auto moved = [delta](const uint8_t* p) {
        return reinterpret_cast<const uint8_t*>(address(p) + static_cast<uintptr_t>(delta));
    };
    stream_.inputStart = moved(stream_.inputStart);
    stream_.inputEnd = moved(stream_.inputEnd);
    stream_.frameStart = moved(stream_.frameStart);
    stream_.scanPosition = moved(stream_.scanPosition);
    stream_.reader.shift(delta);
}

bool MpegAudioDecoder::refersToInput(const uint8_t* block, int32_t length) const {
    if (!stream_.hasInput())
        return false;
    const uintptr_t start = address(block);
    return address(stream_.inputStart) >= start &&
           address(stream_.inputEnd) <= start + static_cast<uintptr_t>(length);
}
