#include "render/bitmap/MipChain.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/bitmap/SBitmapCore.h"

namespace {

uint32_t levelWord(const SBitmapCore& core, int32_t x, int32_t y) {
    uint32_t word;
    std::memcpy(&word, core.bits() + int64_t(y) * core.rowBytes() + 4 * x, 4);
    return word;
}

void fillCore(SBitmapCore& core, int32_t width, int32_t height, uint32_t (*pixel)(int32_t, int32_t)) {
    ASSERT_TRUE(core.setup(bm32Bit, width, height, nullptr, false, false));
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            uint32_t word = pixel(x, y);
            std::memcpy(core.bits() + int64_t(y) * core.rowBytes() + 4 * x, &word, 4);
        }
    }
}

TEST(MipChain, LevelsHalveUntilASideIsOdd) {
    SBitmapCore core;
    fillCore(core, 6, 4, [](int32_t, int32_t) { return 0xFF204060u; });
    SBitmapCore* level = halfSizeLevel(core, nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->width(), 3);
    EXPECT_EQ(level->height(), 2);
    EXPECT_EQ(level->bits(), nullptr);
    EXPECT_EQ(halfSizeLevel(core, nullptr), level);
    EXPECT_EQ(halfSizeLevel(*level, nullptr), nullptr);
    level->lockBits(false);
    ASSERT_NE(level->lockedBits(), nullptr);
    EXPECT_EQ(levelWord(*level, 2, 1), 0xFF204060u);
    level->unlockBits();
}

TEST(MipChain, AveragesEachLaneRoundingDown) {
    SBitmapCore core;
    fillCore(core, 2, 2, [](int32_t x, int32_t y) { return x == 0 && y == 0 ? 0xFF0000FFu : 0u; });
    SBitmapCore* level = halfSizeLevel(core, nullptr);
    ASSERT_TRUE(buildMipLevel(*level, nullptr));
    EXPECT_EQ(levelWord(*level, 0, 0), 0x3F00003Fu);

    // 16-bit and palette sources average their 32-bit colours.
    uint16_t red555[4] = {0x7C00, 0x7C00, 0, 0};
    uint8_t out[4];
    MipRect one{0, 0, 0, 0};
    downsample2x2(reinterpret_cast<uint8_t*>(red555), 4, bm16Bit, out, 4, one, nullptr);
    uint32_t word;
    std::memcpy(&word, out, 4);
    EXPECT_EQ(word, 0xFF7F0000u);
    const uint32_t palette[2] = {0xFFFFFFFFu, 0x00000000u};
    const uint8_t indices[4] = {0, 1, 1, 0};
    downsample2x2(indices, 2, bm8Bit, out, 4, one, palette);
    std::memcpy(&word, out, 4);
    EXPECT_EQ(word, 0x7F7F7F7Fu);
}

TEST(MipChain, ChangedRectanglesReachTheLevelsWithPixels) {
    SBitmapCore core;
    fillCore(core, 16, 16, [](int32_t, int32_t) { return 0xFF000000u; });
    SBitmapCore* first = halfSizeLevel(core, nullptr);
    SBitmapCore* second = halfSizeLevel(*first, nullptr);
    ASSERT_TRUE(buildMipLevel(*second, nullptr));  // builds the first on the way
    ASSERT_NE(first->bits(), nullptr);
    // Whiten {5, 9, 3, 7}: the first level refreshes {2, 4, 1, 3}, the second
    // {1, 2, 0, 1}.
    for (int32_t y = 3; y <= 7; y++) {
        for (int32_t x = 5; x <= 9; x++) {
            uint32_t white = 0xFFFFFFFFu;
            std::memcpy(core.bits() + int64_t(y) * core.rowBytes() + 4 * x, &white, 4);
        }
    }
    invalidateMipRect(core, {5, 9, 3, 7});
    EXPECT_EQ(levelWord(*first, 3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(levelWord(*first, 2, 1), 0xFF3F3F3Fu);  // one of its four source pixels
    EXPECT_EQ(levelWord(*first, 5, 2), 0xFF000000u);  // outside: untouched
    EXPECT_NE(levelWord(*second, 1, 1), 0xFF000000u);
    EXPECT_EQ(levelWord(*second, 3, 3), 0xFF000000u);
}

TEST(MipChain, PurgedLevelsAreBuiltAgain) {
    SBitmapCore core;
    fillCore(core, 4, 4, [](int32_t x, int32_t) { return x < 2 ? 0xFF102030u : 0xFF000000u; });
    SBitmapCore* level = halfSizeLevel(core, nullptr);
    for (int round = 0; round < 2; round++) {
        level->lockBits(false);
        ASSERT_NE(level->lockedBits(), nullptr) << round;
        EXPECT_EQ(levelWord(*level, 0, 0), 0xFF102030u);
        level->unlockBits();
        level->rebuildItem()->purge();
        EXPECT_EQ(level->bits(), nullptr);
    }
}

}  // namespace
