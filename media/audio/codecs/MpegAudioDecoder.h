// Decodes an MPEG audio elementary stream (layers I to III of MPEG-1, MPEG-2
// and MPEG-2.5) into interleaved signed 16-bit PCM, fixed point throughout.
//
// Input is fed in pieces; a frame is decoded once the sync word of the frame
// after it is in the input. Input fed while nothing is carried over is read
// in the caller's memory, which must stay in place until it is consumed or
// its move is reported through relocateInput. The object has a fixed layout
// with three heap buffers of its own (the mixer constructs it in place).
#pragma once

#include <cstdint>

#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegAudioStream.h"
#include "media/audio/codecs/MpegSynthesis.h"

struct MpegAudioFrameInfo;

// A synthesized value (28 fraction bits) as a 16-bit sample: rounded, and
// saturated from 1.0 and -1.0 on.
int16_t mpegSampleToPcm(int32_t value);

class MpegAudioDecoder {
public:
    // Results of decode.
    static constexpr int32_t kDelivered = 0;      // samples delivered (possibly none)
    static constexpr int32_t kNeedInput = 1;      // feed more input
    static constexpr int32_t kSyncLost = 2;       // no usable header here: call again
    static constexpr int32_t kInvalidHeader = 3;  // the header found had an invalid field
    static constexpr int32_t kNoSamples = 4;      // nothing produced, or the holding buffer could not grow

    MpegAudioDecoder();
    ~MpegAudioDecoder();
    MpegAudioDecoder(const MpegAudioDecoder&) = delete;
    MpegAudioDecoder& operator=(const MpegAudioDecoder&) = delete;

    // Back to the initial state (a new sound or a seek).
    void reset();
    // Frees the buffers; reset makes the decoder usable again.
    void release();

    // Gives the next input bytes; returns the bytes accepted (length, or 0
    // when length is not positive or carried input could not be joined:
    // memory ran out, or the two together pass INT32_MAX bytes).
    int32_t feed(int32_t length, const uint8_t* data);

    // Writes up to `capacity` bytes of samples to `output`; reports the
    // frame's sample rate and channel count when a frame is decoded.
    int32_t decode(int16_t* output, int32_t capacity, int32_t* bytesWritten, int32_t* sampleRate,
                   int32_t* channels);

    // Copies the input not yet consumed into the decoder's own buffer, so
    // that the caller's memory may go; the next feed is joined to it. Input
    // that cannot be copied is dropped.
    void keepInput();
    // The fed block moved from `oldBlock` to `newBlock`.
    void relocateInput(const uint8_t* oldBlock, int32_t length, const uint8_t* newBlock);
    // True when the input being read lies within [block, block + length).
    bool refersToInput(const uint8_t* block, int32_t length) const;

    // The error code of the last frame search or frame (mpegerror).
    int32_t lastError() const { return stream_.lastError; }

    // Reads one frame header without a decoder: 1 and `info` filled when the
    // four bytes form a valid header (free format is not accepted), else 0.
    static int32_t parseFrameInfo(const uint8_t* bytes, MpegAudioFrameInfo* info);

private:
    void freeBuffers();
    int32_t decodeFrameAudio();
    int32_t keepUnconsumedInput();
    // Forgets the input and what was kept of it.
    void dropInput();
    int32_t deliver(int16_t* output, int32_t capacity);

    MpegAudioHeader header_;
    // The filters read and write these a vector at a time: aligned to the
    // cache line, no vector is split over two lines.
    alignas(64) int32_t subbandSamples_[2][1152];
    int32_t* overlap_;  // 2 x 576, layer III IMDCT overlap
    MpegAudioStream stream_;
    MpegSynthesisState synthesis_;
    uint16_t samplesPerChannel_;
    alignas(64) int32_t leftOutput_[1152];
    alignas(64) int32_t rightOutput_[1152];
    int32_t deliveryState_;  // 0 no input, 1 input present
    int32_t delivered_;
    int32_t available_;
    int32_t keptInput_;
    uint8_t constructed_;
    uint8_t* holding_;
    int32_t holdingCapacity_;
    int32_t holdingUsed_;
};
