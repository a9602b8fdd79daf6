// PixelBuffer: one captured picture, rows top-down, shared by whoever keeps
// it (the session hands it out, a camera keeps the newest).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ioskit {

// 'BGRA': four bytes a pixel, B, G, R, A in memory.
constexpr uint32_t kPixelFormat32BGRA = 0x42475241;

struct PixelBuffer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint32_t pixelFormat = kPixelFormat32BGRA;
    std::vector<uint8_t> bytes;
};

using PixelBufferRef = std::shared_ptr<const PixelBuffer>;

}  // namespace ioskit
