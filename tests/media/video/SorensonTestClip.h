// Sorenson test clips: a moving pattern (a diagonal gradient with a square
// that moves a few pixels a frame) encoded by the codec kit's encoder, and
// the pattern itself to judge decoded pictures against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "media/video/YuvConverter.h"
#include "media/video/kit/SorensonDecoder.h"
#include "media/video/kit/SorensonEncoder.h"

namespace sorensontest {

// B, G, R, A bytes of frame `index` of the pattern.
inline std::vector<uint8_t> patternFrame(int32_t width, int32_t height, int32_t index) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    const int32_t squareX = 8 + index * 3;
    const int32_t squareY = 8 + index * 2;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const bool inSquare = x >= squareX && x < squareX + 24 && y >= squareY && y < squareY + 24;
            p[0] = inSquare ? 40 : uint8_t(60 + (x * 120) / width);
            p[1] = inSquare ? 200 : uint8_t(50 + (y * 140) / height);
            p[2] = inSquare ? 220 : uint8_t(80 + ((x + y) * 80) / (width + height));
            p[3] = 255;
        }
    }
    return pixels;
}

// The encoded frames of the clip, the first a key frame, and with a key
// interval every that many after it too.
inline std::vector<std::vector<uint8_t>> encodeClip(int32_t width, int32_t height, int32_t frames,
                                                    int32_t quality = 90, int32_t keyInterval = 0) {
    std::vector<std::vector<uint8_t>> clip;
    SorensonEncoder::acquireTables();
    SorensonEncoder* encoder = SorensonEncoder::create(width, height);
    std::vector<uint8_t> output(SorensonEncoder::outputCapacity(width, height));
    for (int32_t i = 0; encoder != nullptr && i < frames; ++i) {
        const std::vector<uint8_t> pixels = patternFrame(width, height, i);
        const EncoderImage image{3, width, height, false, width * 4, pixels.data()};
        EncodedFrame result;
        const bool key = i == 0 || (keyInterval > 0 && i % keyInterval == 0);
        if (SorensonEncoder::encode(encoder, image, key, 0, quality, 30.0f, output.data(), output.size(),
                                    result) != 0)
            break;
        clip.emplace_back(output.begin(), output.begin() + std::ptrdiff_t(result.bytes));
    }
    SorensonEncoder::destroy(encoder);
    SorensonEncoder::releaseTables();
    return clip;
}

// The codec kit's own decode of a clip, frame by frame, as 32-bit words
// (A R G B); it stops at the first frame that does not decode.
inline std::vector<std::vector<uint32_t>> decodeClip(const std::vector<std::vector<uint8_t>>& clip,
                                                     int32_t width, int32_t height) {
    std::vector<std::vector<uint32_t>> pictures;
    SorensonDecoder::acquireTables();
    SorensonDecoder* decoder = SorensonDecoder::create(width, height);
    for (const std::vector<uint8_t>& frame : clip) {
        std::vector<uint32_t> words(size_t(width) * size_t(height));
        const PixelTarget target{3, width, height, 0, width * 4, reinterpret_cast<uint8_t*>(words.data())};
        if (decoder == nullptr || SorensonDecoder::decode(decoder, frame.data(), frame.size(), &target) != 0)
            break;
        pictures.push_back(std::move(words));
    }
    SorensonDecoder::destroy(decoder);
    SorensonDecoder::releaseTables();
    return pictures;
}

// PSNR (dB) of 32-bit words (A R G B) against the B, G, R, A pattern bytes,
// over the colour channels.
inline double psnr(const uint32_t* words, const std::vector<uint8_t>& pattern, int32_t width, int32_t height,
                   int32_t wordStride) {
    double squared = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t word = words[size_t(y) * size_t(wordStride) + size_t(x)];
            const uint8_t* p = &pattern[(size_t(y) * size_t(width) + size_t(x)) * 4];
            const int32_t d[3] = {int32_t(word & 0xFF) - p[0], int32_t(word >> 8 & 0xFF) - p[1],
                                  int32_t(word >> 16 & 0xFF) - p[2]};
            for (int32_t c : d)
                squared += double(c) * c;
        }
    }
    const double mean = squared / (double(width) * height * 3);
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// A Sorenson picture header: start code, version 0, temporal reference 0,
// a custom 16-bit size (code 1), intra, no deblocking, quantiser 1.
inline std::vector<uint8_t> customSizeHeader(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes(12, 0);
    size_t position = 0;
    auto put = [&](uint32_t value, int32_t count) {
        for (int32_t i = count - 1; i >= 0; --i, ++position)
            if ((value >> i & 1) != 0)
                bytes[position >> 3] |= uint8_t(0x80 >> (position & 7));
    };
    put(1, 17);
    put(0, 5);
    put(0, 8);
    put(1, 3);
    put(width, 16);
    put(height, 16);
    put(0, 2);
    put(0, 1);
    put(1, 5);
    return bytes;
}

}  // namespace sorensontest
