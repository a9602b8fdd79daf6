#include "display/geometry/ColorAlpha.h"

namespace {

constexpr std::array<uint32_t, 256> makeUnpremultiplyTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 1; i < 256; i++) {
        table[i] = 65280 / i;
    }
    return table;
}

}  // namespace

constinit const std::array<uint32_t, 256> gUnpremultiplyTable = makeUnpremultiplyTable();

uint32_t multiplyColorByAlpha(uint32_t argb, uint32_t alpha) {
    alpha &= 255;
    if (alpha == 0) {
        return 0;
    }
    if (alpha == 255) {
        return argb;
    }
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t t = ((argb >> shift) & 255) * alpha;
        result |= ((t + ((t + 127) >> 8) + 128) >> 8) << shift;
    }
    return result;
}

uint32_t unmultiplyColorByAlpha(uint32_t argb) {
    uint32_t alpha = argb >> 24;
    if (argb == 0 || alpha == 255) {
        return argb;
    }
    uint32_t k = gUnpremultiplyTable[alpha];
    uint32_t result = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= ((k * ((argb >> shift) & 255) + 127) >> 8) << shift;
    }
    return result;
}
