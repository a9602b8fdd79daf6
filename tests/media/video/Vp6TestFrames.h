// Flat VP6 frames for tests: a key frame of the advanced profile (one
// coefficient partition) of columns x rows blocks, and an inter frame. The
// bytes after each header are zero, so every boolean decision the decoder
// takes reads 0 whatever its probability: no model changes, no loop
// filter, no coefficients. Every block of the key frame keeps the predicted
// level (luma 128, both chroma planes 255) and the inter frame repeats the
// picture before it.
#pragma once

#include <cstdint>
#include <vector>

namespace vp6test {

// Enough zero bytes for the decoder to read its decisions from.
constexpr size_t kZeroBytes = 64;

inline std::vector<uint8_t> flatKeyFrame(uint8_t columns, uint8_t rows) {
    // Key frame, quantizer 8; version 8, advanced profile; coded and shown
    // sizes in blocks.
    std::vector<uint8_t> frame = {0x10, 0x46, rows, columns, rows, columns};
    frame.resize(frame.size() + kZeroBytes, 0);
    return frame;
}

inline std::vector<uint8_t> flatInterFrame() {
    std::vector<uint8_t> frame = {0x80 | 0x10};
    frame.resize(frame.size() + kZeroBytes, 0);
    return frame;
}

// A video message: the video-tag byte (frame type 1 for key frames, else
// 2), the size adjustment, and for codec 5 the alpha frame's offset, the
// colour frame and the alpha frame.
inline std::vector<uint8_t> message(uint8_t codec, uint8_t adjustment, const std::vector<uint8_t>& colour,
                                    const std::vector<uint8_t>& alpha = {}) {
    const bool key = (colour[0] & 0x80) == 0;
    std::vector<uint8_t> bytes = {uint8_t((key ? 0x10 : 0x20) | codec), adjustment};
    if (codec == 5) {
        const size_t offset = colour.size();
        bytes.push_back(uint8_t(offset >> 16));
        bytes.push_back(uint8_t(offset >> 8));
        bytes.push_back(uint8_t(offset));
    }
    bytes.insert(bytes.end(), colour.begin(), colour.end());
    bytes.insert(bytes.end(), alpha.begin(), alpha.end());
    return bytes;
}

}  // namespace vp6test
