// The Nellymoser codec: blocks of 256 mono 16-bit samples to 64-byte coded
// blocks and back, at any sample rate (the container carries the rate).
// Each block holds two sub-blocks of 128 samples, each an MDCT of 256
// windowed samples, coded against a spectral envelope of 23 bands that both
// share, with a bit allocation both sides derive from the envelope alone.
#pragma once

#include <cstdint>

// One encoder or decoder. Its state carries the half of the transform
// overlap that the next sub-block needs.
struct NellymoserCodec {
    static constexpr uint32_t kValidTag = 0xFACE;
    static constexpr uint8_t kEncoder = 10;
    static constexpr uint8_t kDecoder = 11;

    uint32_t tag;
    uint8_t kind;
    float* state;  // 64 values
};

// The arguments of one encode or decode. Coded bits are packed least
// significant bit first into a ring of bytes; indexes advance past each block.
struct NellymoserBlock {
    int16_t* samples;  // 256: input of encode, output of decode
    int32_t sampleCount;
    uint8_t* codedBuffer;
    uint16_t bufferSize;
    uint16_t readByteIndex;
    uint8_t readBitIndex;
    uint16_t writeByteIndex;
    uint8_t writeBitIndex;
};

namespace nellymoser {

constexpr int32_t kBlockSamples = 256;
constexpr int32_t kBlockBytes = 64;

// Status codes.
constexpr uint16_t kOk = 0;
constexpr uint16_t kCannotCreate = 6000;
constexpr uint16_t kBadHandle = 6100;
constexpr uint16_t kNotEncoder = 6110;
constexpr uint16_t kNotDecoder = 6115;
constexpr uint16_t kNoSamples = 6125;
constexpr uint16_t kNoCodedBuffer = 6130;
constexpr uint16_t kBadReadBit = 6135;
constexpr uint16_t kBadWriteBit = 6140;
constexpr uint16_t kBadReadByte = 6145;
constexpr uint16_t kBadWriteByte = 6150;
constexpr uint16_t kNullArgument = 6170;

}  // namespace nellymoser

uint16_t createEncoder(NellymoserCodec** handle);
uint16_t createDecoder(NellymoserCodec** handle);
// Invalidate and free the handle, and set the caller's pointer to null.
uint16_t destroyEncoder(NellymoserCodec** handle);
uint16_t destroyDecoder(NellymoserCodec** handle);

// Encodes block.samples into 64 bytes at the write position.
uint16_t encodeBlock(NellymoserCodec* handle, NellymoserBlock* block);
// Decodes 64 bytes at the read position into block.samples (256 samples).
uint16_t decodeBlock(NellymoserCodec* handle, NellymoserBlock* block);
