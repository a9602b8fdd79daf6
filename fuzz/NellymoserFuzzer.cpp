// libFuzzer target: Nellymoser blocks from outside (SWF and FLV sound,
// stream audio). The first bytes choose the ring's size and positions; the
// rest is the ring's content, decoded block after block. Every 512 bits
// decode; the same bytes taken as samples are encoded back.
//
// Some 850 inputs a second: encoding and decoding every block, the bit
// allocation above all, takes most of an input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/audio/codecs/NellymoserCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 65536 + 4) return 0;
    const uint8_t readBit = data[0] & 7;
    const uint8_t writeBit = data[0] >> 5;
    const uint16_t startByte = static_cast<uint16_t>(data[1] | (data[2] << 8));
    const int blocks = 1 + data[3] % 8;
    data += 4, size -= 4;
    if (size == 0) return 0;

    std::vector<uint8_t> ring(data, data + size);
    const uint16_t ringSize = static_cast<uint16_t>(size > 65535 ? 65535 : size);
    std::vector<int16_t> samples(nellymoser::kBlockSamples);

    NellymoserCodec* decoder = nullptr;
    NellymoserCodec* encoder = nullptr;
    if (createDecoder(&decoder) != nellymoser::kOk || createEncoder(&encoder) != nellymoser::kOk) std::abort();
    NellymoserBlock block{};
    block.samples = samples.data();
    block.codedBuffer = ring.data();
    block.bufferSize = ringSize;
    block.readByteIndex = static_cast<uint16_t>(startByte % ringSize);
    block.readBitIndex = readBit;
    block.writeByteIndex = static_cast<uint16_t>((startByte / 3) % ringSize);
    block.writeBitIndex = writeBit;
    for (int i = 0; i < blocks; ++i) {
        if (decodeBlock(decoder, &block) != nellymoser::kOk || block.sampleCount != nellymoser::kBlockSamples) {
            std::abort();
        }
        if (encodeBlock(encoder, &block) != nellymoser::kOk) std::abort();
    }
    destroyDecoder(&decoder);
    destroyEncoder(&encoder);
    return 0;
}
