// The texture formats by code 0..15, shared by the device, draw validation
// and texture creation: bytes per block, the least profile, whether it can
// be rendered to, the KGAL read mode a sampler must declare for it, the
// block edge and the base format.
#pragma once

#include <cstdint>

struct TextureFormatInfo {
    uint32_t code;
    uint32_t bytesPerBlock;
    uint32_t minimumProfile;
    uint8_t renderable;
    uint8_t readMode;
    uint32_t blockEdge;
    uint32_t baseFormat;
};

extern const TextureFormatInfo kTextureFormats[16];

// Codes 6 and 8 are the compressed formats the statistics count.
inline bool isCompressedStatisticsFormat(uint32_t format) {
    return format == 6 || format == 8;
}
