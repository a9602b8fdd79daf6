#include "render/shader/ShaderPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kByteScale = 1.0f / 255.0f;

bool maskHas(uint8_t mask, int component) {
    return (mask >> (3 - component)) & 1;
}

// A coordinate in 1/256 pixels, raised to 0 and kept far from overflow
// (NaN reads the first pixel).
int32_t toSubpixel(float value) {
    const float scaled = std::nearbyint(value * 256.0f);
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 1073741824.0f ? 1073741824 : int32_t(scaled);
}

// The four 0..255 channels of a byte or word pixel, red first.
void readChannels(uint32_t kind, const uint8_t* pixel, uint32_t out[4]) {
    static constexpr int kOrder[4] = {2, 1, 0, 3};
    for (int c = 0; c < 4; c++) {
        if (kind == kShaderImageWords) {
            uint16_t word;
            std::memcpy(&word, pixel + 2 * kOrder[c], 2);
            out[c] = word;
        } else {
            out[c] = pixel[kOrder[c]];
        }
    }
}

float readFloat(const uint8_t* at) {
    float value;
    std::memcpy(&value, at, 4);
    return value;
}

// Channel i of a float pixel goes to the i-th selected register, counted
// from red down.
template <class ChannelValue>
void routeFloatChannels(int channels, uint8_t mask, ShaderLanes* dst, int lane, ChannelValue value) {
    int channel = 0;
    for (int component = 0; component < 4 && channel < channels; component++)
        if (maskHas(mask, component))
            dst[component].setF(lane, value(channel++));
}

const uint8_t* pixelAt(const ShaderImageDescriptor& image, int32_t column, int32_t row) {
    return image.pixels + int64_t(row) * image.stride() + int64_t(column) * image.pixelBytes();
}

void sampleNearestLane(const ShaderImageDescriptor& image, float x, float y, ShaderLanes* dst, uint8_t mask,
                       int lane) {
    const int32_t column = std::min(toSubpixel(x + 0.5f) >> 8, int32_t(image.width) - 1);
    const int32_t row = std::min(toSubpixel(y + 0.5f) >> 8, int32_t(image.height) - 1);
    const uint8_t* pixel = pixelAt(image, column, row);
    if (image.kind() == kShaderImageFloats) {
        routeFloatChannels(image.channels(), mask, dst, lane, [&](int c) { return readFloat(pixel + 4 * c); });
        return;
    }
    uint32_t channels[4];
    readChannels(image.kind(), pixel, channels);
    for (int c = 0; c < 4; c++)
        if (maskHas(mask, c))
            dst[c].setF(lane, float(channels[c]) * kByteScale);
}

void sampleBilinearLane(const ShaderImageDescriptor& image, float x, float y, ShaderLanes* dst, uint8_t mask,
                        int lane) {
    const int32_t sx = toSubpixel(x), sy = toSubpixel(y);
    const int32_t last = int32_t(image.width) - 1, bottom = int32_t(image.height) - 1;
    const int32_t column = std::min(sx >> 8, last), row = std::min(sy >> 8, bottom);
    const int32_t fx = sx & 255, fy = sy & 255;
    const int32_t right = std::min(column + 1, last), below = std::min(row + 1, bottom);
    const uint8_t* p00 = pixelAt(image, column, row);
    const uint8_t* p01 = pixelAt(image, right, row);
    const uint8_t* p10 = pixelAt(image, column, below);
    const uint8_t* p11 = pixelAt(image, right, below);
    if (image.kind() == kShaderImageFloats) {
        const float wx = float(fx) / 256.0f, wy = float(fy) / 256.0f;
        routeFloatChannels(image.channels(), mask, dst, lane, [&](int c) {
            const float a = readFloat(p00 + 4 * c), b = readFloat(p01 + 4 * c);
            const float d = readFloat(p10 + 4 * c), e = readFloat(p11 + 4 * c);
            const float top = a + wx * (b - a), bottomValue = d + wx * (e - d);
            return top + wy * (bottomValue - top);
        });
        return;
    }
    // Word pixels are not mixed: the registers keep their values.
    if (image.kind() != kShaderImageBytes)
        return;
    uint32_t c00[4], c01[4], c10[4], c11[4];
    readChannels(kShaderImageBytes, p00, c00);
    readChannels(kShaderImageBytes, p01, c01);
    readChannels(kShaderImageBytes, p10, c10);
    readChannels(kShaderImageBytes, p11, c11);
    for (int c = 0; c < 4; c++) {
        if (!maskHas(mask, c))
            continue;
        // Weights in 1/256: the rows mixed along x, then the rows along y,
        // kept exact in integers until the one scale to 0..1.
        const uint32_t top = c00[c] * uint32_t(256 - fx) + c01[c] * uint32_t(fx);
        const uint32_t low = c10[c] * uint32_t(256 - fx) + c11[c] * uint32_t(fx);
        const uint32_t mixed = top * uint32_t(256 - fy) + low * uint32_t(fy);
        dst[c].setF(lane, float(double(mixed) / (65536.0 * 255.0)));
    }
}

// Clamped into 0..high, NaN as 0.
float clampUnit(float value, float high) {
    return value > 0.0f ? (value < high ? value : high) : 0.0f;
}

uint32_t toChannel(float value) {
    return uint32_t(std::nearbyint(value * 255.0f));
}

}  // namespace

int32_t ShaderImageDescriptor::pixelBytes() const {
    switch (kind()) {
        case kShaderImageBytes: return 4;
        case kShaderImageWords: return 8;
        case kShaderImageFloats: return 4 * channels();
        default: return 0;
    }
}

void sampleShaderAligned(const ShaderImageDescriptor& image, const uint8_t* pixels, int32_t pixelStep,
                         ShaderLanes* dst, uint8_t mask, ShaderLaneRange lanes) {
    for (int lane = lanes.start; lane < lanes.end; lane++) {
        const uint8_t* pixel = pixels + int64_t(lane) * pixelStep;
        if (image.kind() == kShaderImageFloats) {
            // The channels the image has, in memory order.
            for (int c = 0; c < std::min(image.channels(), 4); c++)
                if (maskHas(mask, c))
                    dst[c].setF(lane, readFloat(pixel + 4 * c));
            continue;
        }
        if (image.kind() != kShaderImageBytes && image.kind() != kShaderImageWords)
            continue;
        uint32_t channels[4];
        readChannels(image.kind(), pixel, channels);
        for (int c = 0; c < 4; c++)
            if (maskHas(mask, c))
                dst[c].setF(lane, float(channels[c]) * kByteScale);
    }
}

void sampleShaderAt(const ShaderImageDescriptor& image, bool bilinear, const ShaderLanes& x, const ShaderLanes& y,
                    float offsetX, float offsetY, ShaderLanes* dst, uint8_t mask, ShaderLaneRange lanes) {
    if (image.width == 0 || image.height == 0 || image.pixelBytes() == 0)
        return;
    for (int lane = lanes.start; lane < lanes.end; lane++) {
        const float px = x.f(lane) + offsetX, py = y.f(lane) + offsetY;
        if (bilinear)
            sampleBilinearLane(image, px, py, dst, mask, lane);
        else
            sampleNearestLane(image, px, py, dst, mask, lane);
    }
}

int32_t storeShaderPixels(const ShaderImageDescriptor& output, uint8_t* pixels, ShaderLanes* src, uint8_t mask,
                          int count) {
    const uint32_t kind = output.kind();
    if (kind == kShaderImageFloats) {
        const int channels = std::min(output.channels(), 4);
        for (int lane = 0; lane < count; lane++)
            for (int c = 0; c < channels; c++)
                if (maskHas(mask, c)) {
                    const float value = src[c].f(lane);
                    std::memcpy(pixels + int64_t(lane) * output.pixelBytes() + 4 * c, &value, 4);
                }
        return count * output.pixelBytes();
    }
    if (kind != kShaderImageBytes && kind != kShaderImageWords)
        return 0;
    for (int lane = 0; lane < count; lane++) {
        float alpha = 1.0f;
        if (maskHas(mask, 3))
            alpha = clampUnit(src[3].f(lane), 1.0f);
        else
            src[3].setF(lane, 1.0f);
        uint32_t channels[4];
        for (int c = 0; c < 3; c++)
            channels[c] = maskHas(mask, c) ? toChannel(clampUnit(src[c].f(lane), alpha)) : 0;
        channels[3] = toChannel(alpha);
        uint8_t* pixel = pixels + int64_t(lane) * output.pixelBytes();
        static constexpr int kOrder[4] = {2, 1, 0, 3};
        for (int c = 0; c < 4; c++) {
            if (kind == kShaderImageWords) {
                const uint16_t word = uint16_t(channels[c]);
                std::memcpy(pixel + 2 * kOrder[c], &word, 2);
            } else {
                pixel[kOrder[c]] = uint8_t(channels[c]);
            }
        }
    }
    return count * output.pixelBytes();
}
