// The 256-bit compositing loops give the bytes of the scalar rules they
// stand for, on random pixels of every alpha and on buffer lanes above 255.
#include "render/software/kernels/WideKernels.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A transparent bitmap drawn one to one, pixel by pixel.
SpanPixel overPixel32Rule(uint32_t argb, SpanPixel d) {
    SpanPixel s = SpanPixel::fromArgb(argb);
    uint32_t alpha = s.lane[kLaneAlpha];
    if (alpha == 255)
        return s;
    if (alpha == 0)
        return d;
    for (int k = 0; k < 4; k++)
        d.lane[k] = uint16_t(s.lane[k] + ((d.lane[k] * (256 - alpha)) >> 8));
    return d;
}

TEST(WideKernelsTest, OverOfThirtyTwoBitPixelsMatchesTheOnePixelRule) {
    if (!wideKernelsAvailable())
        GTEST_SKIP() << "no 256-bit registers here";
    std::mt19937 random(39);
    for (int round = 0; round < 200; round++) {
        const int32_t count = int32_t(random() % 40);
        uint32_t source[40];
        SpanPixel buffer[40], expected[40];
        for (int32_t i = 0; i < count; i++) {
            // Alphas 0 and 255 often; colours above alpha now and then.
            const uint32_t pick = random() % 4;
            const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
            source[i] = alpha << 24 | (random() & 0xFFFFFF);
            for (int k = 0; k < 4; k++)
                buffer[i].lane[k] = uint16_t(round % 3 == 0 ? random() : random() & 255);
            expected[i] = overPixel32Rule(source[i], buffer[i]);
        }
        const int32_t done = wideOverPixels32(source, buffer, count);
        EXPECT_EQ(done, count - count % 8);
        for (int32_t i = 0; i < done; i++) {
            for (int k = 0; k < 4; k++)
                EXPECT_EQ(buffer[i].lane[k], expected[i].lane[k])
                    << round << " " << i << " " << k << " alpha " << (source[i] >> 24);
        }
    }
}

}  // namespace
