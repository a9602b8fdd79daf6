#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "display/geometry/Matrix.h"
#include "render/gpu/interface/GradientRamps.h"

namespace {

using Texels = std::array<uint8_t, kRampTexels * 4>;

std::array<uint8_t, 4> texelAt(const Texels& texels, int i) {
    return {texels[4 * i], texels[4 * i + 1], texels[4 * i + 2], texels[4 * i + 3]};
}

TEST(GradientRamps, TexelsInterpolateInIntegersAndArePremultiplied) {
    const uint32_t blackWhite[] = {0xFF000000, 0xFFFFFFFF};
    const uint8_t ends[] = {0, 255};
    const uint32_t halfRed[] = {0x80FF0000};
    const uint8_t middle[] = {100};
    const uint32_t steps[] = {0xFF0000FF, 0xFF00FF00};
    const uint8_t inner[] = {64, 192};
    GpuColorTransform noRed{};
    noRed.flags = 1;
    noRed.red = {0, 0};
    // Moves the stops, not the ramp: red runs straight from 128 to 255
    // instead of reaching 255 halfway and staying there.
    GpuColorTransform redUp{};
    redUp.flags = 1;
    redUp.red = {256, 128};
    const struct {
        const uint32_t* colours;
        const uint8_t* ratios;
        int count;
        const GpuColorTransform* transform;
        int texel;
        std::array<uint8_t, 4> rgba;
    } cases[] = {
        {blackWhite, ends, 2, nullptr, 128, {127, 127, 127, 255}},
        {blackWhite, ends, 2, nullptr, 0, {0, 0, 0, 255}},
        {blackWhite, ends, 2, nullptr, 255, {254, 254, 254, 255}},
        {halfRed, middle, 1, nullptr, 0, {127, 0, 0, 128}},
        {halfRed, middle, 1, nullptr, 255, {127, 0, 0, 128}},
        {halfRed, middle, 1, &noRed, 7, {0, 0, 0, 128}},
        {blackWhite, ends, 2, &redUp, 128, {191, 127, 127, 255}},
        {steps, inner, 2, nullptr, 10, {0, 0, 254, 255}},
        {steps, inner, 2, nullptr, 200, {0, 254, 0, 255}},
        {steps, inner, 2, nullptr, 128, {0, 127, 127, 255}},
    };
    for (const auto& each : cases) {
        GradientFill gradient(0);
        gradient.setColors(each.count, each.colours, each.ratios);
        Texels texels{};
        buildRampTexels(gradient, each.transform, texels);
        EXPECT_EQ(texelAt(texels, each.texel), each.rgba) << each.count << " colours, texel " << each.texel;
    }
}

TEST(GradientRamps, HashIgnoresRatiosAndSpreadAndTheCacheFindsALookAgain) {
    const uint32_t colours[] = {0xFF000000, 0xFFFFFFFF};
    const uint8_t ratiosA[] = {0, 255};
    const uint8_t ratiosB[] = {10, 200};
    GradientFill a(0);
    a.setColors(2, colours, ratiosA);
    GradientFill b(0);
    b.setColors(2, colours, ratiosB);
    b.setSpread(2);
    EXPECT_EQ(a.rampHash(), b.rampHash());

    GradientRampCache cache;
    GradientRampTexture& first = cache.find(a, nullptr);
    EXPECT_EQ(&cache.find(a, nullptr), &first);
    // Another look of the same home rekeys nothing it does not have to.
    GradientRampTexture& second = cache.find(b, nullptr);
    EXPECT_NE(&second, &first);
    EXPECT_TRUE(second.matches(b, nullptr));
    EXPECT_TRUE(cache.find(a, nullptr).matches(a, nullptr));
}

TEST(GradientRamps, FocalPointsAreClampedAndLinearMatricesStartAtTheSquaresCorner) {
    GradientFill focal(2);
    focal.setFocalPoint(2.0f);
    EXPECT_EQ(focal.focalPoint(), 0.9765625f);
    GradientFill linear(0);
    MATRIX m{};
    m.a.fixed = 32;
    m.d.fixed = 32;
    m.tx = 8;
    m.ty = 8;
    linear.setMatrixFixed(m);
    EXPECT_EQ(linear.matrix()[0], 16.0f);
    EXPECT_EQ(linear.matrix()[4], 0.0f);
    // Elements from content near the ends of 32 bits: the corner's offset
    // is their sum, taken without wrapping.
    MATRIX wide{};
    wide.a.fixed = wide.c.fixed = 0x7FFFFFF0;
    wide.b.fixed = wide.d.fixed = -0x7FFFFFF0;
    linear.setMatrixFixed(wide);
    EXPECT_FLOAT_EQ(linear.matrix()[4], -float((int64_t(0x7FFFFFF0) * 2) >> 2));
    EXPECT_FLOAT_EQ(linear.matrix()[5], float((int64_t(0x7FFFFFF0) * 2) >> 2));
}

}  // namespace
