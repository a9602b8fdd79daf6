#include "render/bitmap/SBitmapCore.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/bitmap/BitmapCache.h"
#include "render/bitmap/BitmapCacheItem.h"
#include "render/software/SpanTables.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

uint32_t coreArgbAt(SBitmapCore& core, int32_t x, int32_t y) {
    SpanPixel p;
    core.readPixel(x, y, p);
    return p.toArgb();
}

void storeCore32(SBitmapCore& core, int32_t x, int32_t y, uint32_t argb) {
    std::memcpy(core.bits() + int64_t(y) * core.rowBytes() + 4 * x, &argb, 4);
}

// A 32-bit core of the given size whose pixel (x, y) is 0xFF000000 | y << 8 | x.
void setupCoordinateCore(SBitmapCore& core, int32_t width, int32_t height) {
    ASSERT_TRUE(core.setup(bm32Bit, width, height, nullptr, false, false));
    for (int32_t y = 0; y < height; y++) {
        for (int32_t x = 0; x < width; x++) {
            storeCore32(core, x, y, 0xFF000000u | uint32_t(y) << 8 | uint32_t(x));
        }
    }
}

// Rebuilds a core's pixels as a 1 × 1 opaque white 32-bit bitmap, counting
// the rebuilds; `fails` rebuilds leave the core without pixels first.
class CountingRebuildItem : public BitmapCacheItem {
public:
    CountingRebuildItem(SBitmapCore& core, BitmapCache* cache) : BitmapCacheItem(cache, 1), m_core(core) {}
    ~CountingRebuildItem() override { removeFromCache(); }

    // The size of the pixels it builds, whether they exist or not.
    uint32_t byteSize() const override { return 4; }
    bool purgeState() const override { return true; }
    void purge() override { m_core.purge(false); }
    void rebuild() override {
        rebuilds++;
        if (fails > 0) {
            fails--;
            return;
        }
        uint32_t locks = m_core.lockCount(), uses = m_core.useCount();
        m_core.setup(bm32Bit, 1, 1, nullptr, false, false);
        m_core.restoreCounts(locks, uses);
        storeCore32(m_core, 0, 0, 0xFFFFFFFFu);
    }

    int rebuilds = 0;
    int fails = 0;

private:
    SBitmapCore& m_core;
};

TEST(SBitmapCoreTest, FormatTables) {
    struct Case {
        int32_t format;
        int32_t width;
        int64_t rowBytes;
        int32_t bits;
    } cases[] = {
        {bm1Bit, 33, 8, 1},  {bm2Bit, 17, 8, 2},   {bm4Bit, 9, 8, 4},      {bm8Bit, 5, 8, 8},
        {bm16Bit, 3, 8, 16}, {bm32Bit, 3, 12, 32}, {bmTexture, 3, 12, 32}, {7, 3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SBitmapCore::rowBytesFor(c.format, c.width), c.rowBytes) << c.format;
        EXPECT_EQ(SBitmapCore::bitsPerPixel(c.format), c.bits) << c.format;
    }
    // Sizes beyond 32 bits are worked out, not wrapped.
    EXPECT_EQ(SBitmapCore::rowBytesFor(bm32Bit, 0x40000000), int64_t(0x100000000));
}

TEST(SBitmapCoreTest, AZeroSizedCoreReadsOpaqueBlack) {
    SBitmapCore core;
    EXPECT_FALSE(core.setup(bm32Bit, 0, 10, nullptr, false, false));
    EXPECT_EQ(core.bits(), nullptr);
    EXPECT_EQ(coreArgbAt(core, 3, 3), 0xFF000000u);
}

TEST(SBitmapCoreTest, SizesAreCheckedInSixtyFourBits) {
    SBitmapCore core;
    // 4 · 0x40000000 wraps to 0 in 32 bits; 0x20000000 · 4 · 1 is 2 GiB.
    EXPECT_FALSE(core.setup(bm32Bit, 0x40000000, 1, nullptr, false, false));
    EXPECT_FALSE(core.setup(bm32Bit, 0x20000000, 1, nullptr, false, false));
    EXPECT_FALSE(core.setup(bm32Bit, 65536, 32768, nullptr, false, false));
    EXPECT_EQ(core.bits(), nullptr);
    EXPECT_TRUE(core.setup(bm8Bit, 5, 2, nullptr, true, false));
    EXPECT_EQ(core.rowBytes(), 32);  // 8, rounded up to 32 bytes
}

TEST(SBitmapCoreTest, OnePaletteEntryBelowOpaqueSetsAlphaPresent) {
    BitmapPalette palette{};
    palette.count = 3;
    palette.entries[0] = 0xFF102030;
    palette.entries[1] = 0xFF405060;
    palette.entries[2] = 0xFFFFFFFF;
    SBitmapCore opaque;
    ASSERT_TRUE(opaque.setup(bm8Bit, 4, 1, &palette, false, false));
    EXPECT_FALSE(opaque.alphaPresent());
    palette.entries[1] = 0xFE405060;
    SBitmapCore translucent;
    ASSERT_TRUE(translucent.setup(bm8Bit, 4, 1, &palette, false, false));
    EXPECT_TRUE(translucent.alphaPresent());
    // The core keeps a copy of its own, zero past the count.
    palette.entries[0] = 0;
    EXPECT_EQ(translucent.palette()->entries[0], 0xFF102030u);
    EXPECT_EQ(translucent.palette()->entries[3], 0u);
}

TEST(SBitmapCoreTest, ReadsClampToTheBitmap) {
    SBitmapCore core;
    setupCoordinateCore(core, 10, 4);
    EXPECT_EQ(coreArgbAt(core, -5, 2), 0xFF000200u);  // column 0
    EXPECT_EQ(coreArgbAt(core, 99, 2), 0xFF000209u);  // column 9
    EXPECT_EQ(coreArgbAt(core, 4, -1), 0xFF000004u);
    EXPECT_EQ(coreArgbAt(core, 4, 40), 0xFF000304u);
}

TEST(SBitmapCoreTest, EveryFormatReadsItsPixels) {
    BitmapPalette palette{};
    palette.count = 16;
    for (uint32_t i = 0; i < 16; i++) {
        palette.entries[i] = 0xFF000000u | i;
    }
    struct Case {
        int32_t format;
        uint8_t firstBytes[2];
        uint32_t expected[4];  // pixels 0..3
    } cases[] = {
        {bm1Bit, {0xA0, 0}, {1, 0, 1, 0}},
        {bm2Bit, {0x1B, 0}, {0, 1, 2, 3}},
        {bm4Bit, {0x5C, 0x70}, {5, 12, 7, 0}},
        {bm8Bit, {9, 3}, {9, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        SBitmapCore core;
        ASSERT_TRUE(core.setup(c.format, 4, 1, &palette, false, false));
        std::memset(core.bits(), 0, size_t(core.rowBytes()));
        std::memcpy(core.bits(), c.firstBytes, 2);
        for (int32_t x = 0; x < 4; x++) {
            EXPECT_EQ(coreArgbAt(core, x, 0), 0xFF000000u | c.expected[x]) << c.format << " " << x;
        }
    }
    // 16-bit: red field 12 reads as 95, green 28 as 223, blue 1 as 15.
    SBitmapCore rgb;
    ASSERT_TRUE(rgb.setup(bm16Bit, 1, 1, nullptr, false, false));
    uint16_t p = 12 << 10 | 28 << 5 | 1;
    std::memcpy(rgb.bits(), &p, 2);
    EXPECT_EQ(coreArgbAt(rgb, 0, 0), 0xFF5FDF0Fu);
    // A palette core that lost its palette reads transparent.
    SBitmapCore bare;
    ASSERT_TRUE(bare.setup(bm8Bit, 2, 1, nullptr, false, false));
    EXPECT_EQ(coreArgbAt(bare, 0, 0), 0u);
}

TEST(SBitmapCoreTest, NestedLocksBuildOnceAndPublishUntilTheLastUnlock) {
    BitmapCache cache;
    SBitmapCore core;
    auto* item = new CountingRebuildItem(core, &cache);
    core.setRebuildItem(item);
    core.lockBits(false);
    ASSERT_NE(core.lockedBits(), nullptr);
    core.lockBits(false);
    core.lockBits(true);
    EXPECT_EQ(item->rebuilds, 1);
    EXPECT_EQ(core.lockCount(), 3u);
    core.unlockBits();
    core.unlockBits();
    EXPECT_NE(core.lockedBits(), nullptr);
    core.unlockBits();
    EXPECT_EQ(core.lockedBits(), nullptr);
    EXPECT_NE(core.bits(), nullptr);
}

TEST(SBitmapCoreTest, AFailedRebuildMakesRoomOnceAndTriesAgain) {
    BitmapCache cache;
    SBitmapCore old;
    auto* oldItem = new CountingRebuildItem(old, &cache);
    old.setRebuildItem(oldItem);
    old.lockBits(false);
    old.unlockBits();
    oldItem->addToCache();
    SBitmapCore core;
    auto* item = new CountingRebuildItem(core, &cache);
    item->fails = 1;
    core.setRebuildItem(item);
    core.lockBits(false);
    EXPECT_EQ(item->rebuilds, 2);
    EXPECT_NE(core.lockedBits(), nullptr);
    EXPECT_EQ(old.bits(), nullptr);  // purged to make room
    EXPECT_FALSE(oldItem->isListed());
    core.unlockBits();
}

TEST(SBitmapCoreTest, AWriteLockMakesTheEdgeCheckLookAgain) {
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 3, 3, nullptr, false, false));
    std::memset(core.bits(), 0, 36);
    storeCore32(core, 1, 1, 0xFFFFFFFFu);
    core.checkTransparentEdges();
    EXPECT_TRUE(core.edgesChecked());
    EXPECT_TRUE(core.transparentEdges());
    // The border then reads transparent without looking at the pixels.
    storeCore32(core, 0, 1, 0xFF00FF00u);
    EXPECT_EQ(coreArgbAt(core, 0, 1), 0u);
    core.lockBits(true);
    EXPECT_FALSE(core.edgesChecked());
    core.unlockBits();
    core.checkTransparentEdges();
    EXPECT_TRUE(core.edgesChecked());
    EXPECT_FALSE(core.transparentEdges());
    EXPECT_EQ(coreArgbAt(core, 0, 1), 0xFF00FF00u);
}

TEST(SBitmapCoreTest, OnlySmallThirtyTwoBitCoresHaveTheirEdgesChecked) {
    SBitmapCore rgb;
    ASSERT_TRUE(rgb.setup(bm16Bit, 3, 3, nullptr, false, false));
    rgb.checkTransparentEdges();
    EXPECT_FALSE(rgb.edgesChecked());
    SBitmapCore large;
    ASSERT_TRUE(large.setup(bm32Bit, 513, 512, nullptr, false, false));
    large.checkTransparentEdges();
    EXPECT_FALSE(large.edgesChecked());
}

TEST(SBitmapCoreTest, PurgeFreesPixelsAndLevelsButKeepsTheLockCount) {
    BitmapCache cache;
    SBitmapCore core;
    auto* item = new CountingRebuildItem(core, &cache);
    core.setRebuildItem(item);
    core.lockBits(false);
    item->addToCache();
    auto* level = new SBitmapCore;
    core.setHalfSizeLevel(level);
    EXPECT_EQ(level->sourceLevel(), &core);
    core.purge(false);
    EXPECT_EQ(core.bits(), nullptr);
    EXPECT_EQ(core.lockedBits(), nullptr);
    EXPECT_EQ(core.rowBytes(), 0);
    EXPECT_EQ(core.lockCount(), 1u);
    EXPECT_FALSE(item->isListed());
    EXPECT_EQ(core.halfSizeLevel(), level);
    core.purge(true);
    EXPECT_EQ(core.halfSizeLevel(), nullptr);
    core.unlockBits();
}

TEST(SBitmapCoreTest, HandlesPurgeOnTheLastOutsideReleaseAndOutliveTheCore) {
    auto* core = new SBitmapCore;
    setupCoordinateCore(*core, 2, 2);
    auto* level = new SBitmapCore;
    setupCoordinateCore(*level, 1, 1);
    core->setHalfSizeLevel(level);
    core->markPurgeWhenUnused();
    EXPECT_TRUE(level->purgeWhenUnused());
    SBitmapCoreHandle* handle = core->acquireHandle();
    EXPECT_EQ(handle->count, 2u);
    EXPECT_EQ(core->acquireHandle(), handle);
    SBitmapCoreHandle::release(handle, false);
    EXPECT_NE(core->bits(), nullptr);
    SBitmapCoreHandle::release(handle, false);  // down to the core's own count
    EXPECT_EQ(core->bits(), nullptr);
    // A holder keeps the handle past the core; it then names no core.
    core->acquireHandle();
    delete core;
    EXPECT_EQ(handle->core, nullptr);
    EXPECT_EQ(handle->count, 1u);
    SBitmapCoreHandle::release(handle, false);
}

TEST(SBitmapCoreTest, ACoreHandedToItsHandleGoesWithTheLastHolder) {
    auto* core = new SBitmapCore;
    SBitmapCoreHandle* handle = core->acquireHandle();
    SBitmapCoreHandle::release(handle, false);  // the core's own count
    EXPECT_EQ(handle->count, 1u);
    SBitmapCoreHandle::release(handle, false);  // deletes the core: ASan tells a leak
}

TEST(SBitmapCoreTest, ACanvasViewReadsTheCanvasAndIsNeverPurged) {
    PixelCanvas canvas(4, 3, kCanvasFormat8888);
    canvas.setPixel32(2, 1, 0x80402010u);
    SBitmapCore view;
    view.wrapCanvas(&canvas, 4, 3);
    EXPECT_TRUE(view.isExternal());
    EXPECT_TRUE(view.alphaPresent());
    EXPECT_TRUE(view.noMips());
    EXPECT_EQ(view.format(), bm32Bit);
    EXPECT_EQ(view.lockCount(), 1u);
    EXPECT_EQ(view.lockedBits(), canvas.memory());
    EXPECT_EQ(coreArgbAt(view, 2, 1), 0x80402010u);
    view.lockBits(true);
    view.unlockBits();
    EXPECT_EQ(view.lockCount(), 1u);
    view.purge(true);
    EXPECT_EQ(coreArgbAt(view, 2, 1), 0x80402010u);
    // A view asked to be larger than its canvas stays within it.
    SBitmapCore wide;
    wide.wrapCanvas(&canvas, 40, 30);
    EXPECT_EQ(wide.width(), 4);
    EXPECT_EQ(coreArgbAt(wide, 39, 1), canvas.pixel32(3, 1));
    PixelCanvas rgb(2, 2, kCanvasFormat555);
    SBitmapCore rgbView;
    rgbView.wrapCanvas(&rgb, 2, 2);
    EXPECT_EQ(rgbView.format(), bm16Bit);
    EXPECT_FALSE(rgbView.alphaPresent());
    SBitmapCore empty;
    empty.wrapCanvas(nullptr, 2, 2);
    EXPECT_EQ(empty.format(), bm32Bit);
    EXPECT_EQ(coreArgbAt(empty, 0, 0), 0u);
}

}  // namespace
