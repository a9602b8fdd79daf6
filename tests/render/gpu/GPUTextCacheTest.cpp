// The device text cache on Mesa: strings rendered once per font into the
// scratch canvas, drawn as coloured quads of their coverage, evicted from
// the least recently used end by area.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/text/GPUTextCache.h"
#include "render/software/Canvas.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr int32_t kTextTargetSize = 32;
// The stand-in font: every character a white cell 6 wide from the ascent
// to the baseline.
constexpr int32_t kCellWidth = 6;
constexpr int16_t kAscent = 8;
constexpr int16_t kDescent = 2;

class CellDevice final : public GpuTextDevice {
public:
    bool currentFont(Font& out) override {
        out.name = "Cells";
        out.height = -240;
        out.ascent = kAscent;
        out.descent = kDescent;
        out.pixelSize = 12;
        return true;
    }
    double measureRun(const uint16_t*, int32_t count) override { return double(count * kCellWidth); }
    std::string runText(const uint16_t* codes, int32_t count, int) override {
        std::string text;
        for (int32_t i = 0; i < count; i++)
            text += char(codes[i] & 0xFF);
        return text;
    }
    void renderRun(Canvas& canvas, int32_t x, int32_t y, const uint16_t*, int32_t count) override {
        renders++;
        for (int32_t row = std::max(y - kAscent, 0); row < std::min(y, canvas.height()); row++) {
            for (int32_t column = std::max(x, 0); column < std::min(x + count * kCellWidth, canvas.width());
                 column++) {
                const uint32_t white = 0xFFFFFFFF;
                std::memcpy(canvas.bits() + int64_t(row) * canvas.rowBytes() + column * 4, &white, 4);
            }
        }
    }
    void forgetGpuText() override { forgotten = true; }

    int32_t renders = 0;
    bool forgotten = false;
};

class GPUTextCacheTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    void SetUp() override {
        GLContextFixture::SetUp();
        if (IsSkipped())
            return;
        makeContext(kTextTargetSize, kTextTargetSize);
        ri = std::make_unique<GLRenderInterface>(*context);
        ASSERT_TRUE(ri->setupTextureFormats());
        target = std::make_unique<OffscreenTestTarget>(*context, kTextTargetSize);
        const SRECT whole{0, kTextTargetSize, 0, kTextTargetSize};
        ASSERT_TRUE(ri->beginStagePass(*target, &whole, 1, 0xFF000000));
        useScratch(256, 256);
        cache = new GPUTextCache(device, *ri, ri->textCaches());
    }
    void TearDown() override {
        if (ri != nullptr && ri->isInPass())
            ri->endPass();
        delete cache;
        target.reset();
        ri.reset();
        if (scratch != nullptr)
            scratch->unlock(0);
        GLContextFixture::TearDown();
    }
    void useScratch(int32_t width, int32_t height) {
        if (scratch != nullptr)
            scratch->unlock(0);
        scratch = std::make_unique<PixelCanvas>(width, height, kCanvasFormat8888);
        ASSERT_TRUE(scratch->lock(nullptr, 0));
    }
    void draw(const std::u16string& text, int32_t x, int32_t y, uint32_t argb = 0xFFFFFFFF, int version = 10) {
        SRECT everywhere;
        srectSetHuge(everywhere);
        const SRECT onTarget{0, kTextTargetSize, 0, kTextTargetSize};
        cache->drawText(*scratch, x, y, reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), argb,
                        version, onTarget, everywhere, nullptr);
    }
    std::array<uint8_t, 4> pixelAt(int32_t x, int32_t y) {
        if (ri->isInPass())
            ri->endPass();
        return target->pixelAt(x, y);
    }

    CellDevice device;
    std::unique_ptr<GLRenderInterface> ri;
    std::unique_ptr<OffscreenTestTarget> target;
    std::unique_ptr<PixelCanvas> scratch;
    GPUTextCache* cache = nullptr;
};

using Pixel = std::array<uint8_t, 4>;

TEST_F(GPUTextCacheTest, OneStringDrawnTwiceRendersOnceAndAColourChangeReusesItsTexture) {
    draw(u"AB", 2, 10, 0xFFFF0000);
    draw(u"AB", 18, 10, 0xFFFF0000);
    draw(u"AB", 2, 26, 0xFF0000FF);
    EXPECT_EQ(device.renders, 1);
    EXPECT_EQ(cache->entryCount(), 1);
    // 12 wide and 8 + 2 + 8 high, with a quarter of ascent and descent
    // to spare at the right.
    EXPECT_EQ(cache->totalArea(), (12 + 2) * 18);
    EXPECT_EQ(pixelAt(3, 5), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(29, 9), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(3, 21), (Pixel{0, 0, 255, 255}));
    // Below the baseline and right of the string nothing is covered.
    EXPECT_EQ(pixelAt(3, 11), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(15, 5), (Pixel{0, 0, 0, 255}));
}

TEST_F(GPUTextCacheTest, EntriesAreEvictedLeastRecentlyUsedFirstOnceTheirAreasPassTheCanvas) {
    // 40 cells: (240 + 2) × 18 = 4,356; fifteen fit in 65,536.
    const auto line = [](int32_t i) { return std::u16string(40, char16_t(u'a' + i)); };
    for (int32_t i = 0; i < 15; i++)
        draw(line(i), 0, 10);
    EXPECT_EQ(cache->totalArea(), 15 * 4356);
    draw(line(0), 0, 10);  // first again: now the most recently used
    EXPECT_EQ(device.renders, 15);
    draw(line(15), 0, 10);
    EXPECT_EQ(cache->entryCount(), 15);
    EXPECT_EQ(cache->totalArea(), 15 * 4356);
    draw(line(0), 0, 10);
    EXPECT_EQ(device.renders, 16);  // kept
    draw(line(1), 0, 10);
    EXPECT_EQ(device.renders, 17);  // evicted, rendered again
}

TEST_F(GPUTextCacheTest, OldContentKeysByEightBitStringsEvenAboveCode127) {
    const struct {
        int version;
        bool eightBit;
    } cases[] = {{5, true}, {6, false}};
    for (const auto& c : cases) {
        draw(u"\u00E9A", 0, 10, 0xFFFFFFFF, c.version);
        ASSERT_NE(cache->head(), nullptr);
        EXPECT_EQ(cache->head()->hasText8, c.eightBit) << c.version;
        EXPECT_EQ(cache->head()->hasText16, !c.eightBit) << c.version;
    }
    // Plain ASCII is 8-bit in any version, and found again by it.
    draw(u"AB", 0, 10, 0xFFFFFFFF, 10);
    draw(u"AB", 4, 10, 0xFFFFFFFF, 5);
    EXPECT_TRUE(cache->head()->hasText8);
    EXPECT_EQ(device.renders, 3);
}

TEST_F(GPUTextCacheTest, AStringWiderThanTheCanvasIsClampedAndReusedOnlyAtTheSameClamp) {
    useScratch(64, 64);
    const std::u16string wide(20, u'w');  // 122 pixels
    draw(wide, 2, 10);
    draw(wide, 2, 10);
    ASSERT_NE(cache->head(), nullptr);
    EXPECT_TRUE(cache->head()->oversize);
    EXPECT_EQ(cache->head()->width, 64);
    EXPECT_EQ(device.renders, 1);
    draw(wide, -10, 10);  // clamped at 0: its origin moves inside the rectangle
    EXPECT_EQ(device.renders, 2);
    EXPECT_EQ(cache->entryCount(), 1);
}

TEST_F(GPUTextCacheTest, ReleasingTheInterfacesGpuObjectsDestroysTheCacheAndTellsItsDevice) {
    draw(u"AB", 2, 10);
    ri->endPass();
    ri->releaseGpuResources();
    cache = nullptr;
    EXPECT_TRUE(device.forgotten);
    EXPECT_EQ(ri->textCaches().first(), nullptr);
}

}  // namespace
