// The glyph atlas on Mesa: glyph images packed into pages, their quads
// drawn in one call per page, pages closed once drawn in a frame and small
// pages merged at the frame's end; a glyph run list drawn through it; and
// coverage mixed as the software rasterizer mixes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/text/AtlasPacker.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "render/software/GlyphGamma.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"

namespace {

constexpr int32_t kAtlasTargetSize = 32;

// Releases the test's references at the end.
struct AtlasGlyphs {
    ~AtlasGlyphs() {
        for (GlyphImage* image : images)
            GlyphImage::release(image);
    }
    // A coverage image whose top `coveredRows` rows are fully covered.
    GlyphImage* make(uint16_t width, uint16_t height, uint16_t coveredRows = 0xFFFF) {
        GlyphImage* image = GlyphImage::create(GlyphImage::kCoverage, width, height, 0);
        image->refCount = 1;
        for (uint16_t row = 0; row < height; row++)
            std::memset(image->pixels + size_t(row) * width, row < coveredRows ? 255 : 0, width);
        images.push_back(image);
        return image;
    }
    std::vector<GlyphImage*> images;
};

class GlyphAtlasTest : public GLContextFixture<GLGPUDisplayContext> {
protected:
    void SetUp() override {
        GLContextFixture::SetUp();
        if (IsSkipped())
            return;
        makeContext(kAtlasTargetSize, kAtlasTargetSize);
        ri = std::make_unique<GLRenderInterface>(*context);
        ASSERT_TRUE(ri->setupTextureFormats());
        target = std::make_unique<OffscreenTestTarget>(*context, kAtlasTargetSize);
        const SRECT whole{0, kAtlasTargetSize, 0, kAtlasTargetSize};
        ASSERT_TRUE(ri->beginStagePass(*target, &whole, 1, 0xFF000000));
    }
    void TearDown() override {
        if (ri != nullptr && ri->isInPass())
            ri->endPass();
        target.reset();
        ri.reset();
        GLContextFixture::TearDown();
    }
    std::array<uint8_t, 4> pixelAt(int32_t x, int32_t y) {
        if (ri->isInPass())
            ri->endPass();
        return target->pixelAt(x, y);
    }
    void addAt(GlyphImage* glyph, int32_t x, int32_t y, uint32_t argb = 0xFFFFFFFF) {
        atlas().addGlyph(glyph, SRECT{x, x + glyph->width, y, y + glyph->height}, argb);
    }
    GlyphAtlas& atlas() { return ri->glyphAtlas(); }

    AtlasGlyphs glyphs;
    std::unique_ptr<GLRenderInterface> ri;
    std::unique_ptr<OffscreenTestTarget> target;
};

TEST_F(GlyphAtlasTest, OneGlyphTwiceIsOneEntryDrawnAsTwoQuadsTopRowUp) {
    GlyphImage* glyph = glyphs.make(4, 6, 3);
    addAt(glyph, 2, 2, 0xFFFF0000);
    addAt(glyph, 20, 10, 0xFF0000FF);
    EXPECT_EQ(atlas().entryCount(), 1u);
    EXPECT_EQ(atlas().pendingCount(), 2u);
    EXPECT_EQ(glyph->refCount, 2);
    atlas().flush(*ri);
    ASSERT_EQ(atlas().pages().size(), 1u);
    EXPECT_FALSE(atlas().entryFor(glyph)->dirty);
    EXPECT_EQ(pixelAt(3, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(3, 6), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(21, 12), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(21, 13), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    atlas().releaseAll();
    EXPECT_EQ(glyph->refCount, 1);
}

TEST_F(GlyphAtlasTest, GlyphsUpToAPageWideAreTakenAndWiderOnesIgnored) {
    addAt(glyphs.make(513, 2), 0, 0);
    EXPECT_EQ(atlas().entryCount(), 0u);
    addAt(glyphs.make(512, 2), 0, 0);
    atlas().flush(*ri);
    ASSERT_EQ(atlas().pages().size(), 1u);
    EXPECT_EQ(atlas().pages().front()->textureWidth(), 512);
}

TEST_F(GlyphAtlasTest, APageNeverTakesAGlyphOutsideTheTextureItWasMadeWith) {
    addAt(glyphs.make(100, 40), 0, 0);
    atlas().flush(*ri);
    const GlyphAtlasPage* first = atlas().pages().front().get();
    EXPECT_EQ(first->textureWidth(), 100);
    EXPECT_EQ(first->textureHeight(), 40);
    for (int frame = 0; frame < 3; frame++) {
        atlas().endFrame();
        for (uint16_t side = 4; side < 40; side += 3)
            addAt(glyphs.make(side, uint16_t(side / 2 + 1)), 0, 0);
        atlas().flush(*ri);
    }
    for (const auto& page : atlas().pages()) {
        if (!page->hasTexture())
            continue;
        for (const GlyphAtlasEntry* entry : page->entries()) {
            EXPECT_LE(entry->rect.xmax, page->textureWidth());
            EXPECT_LE(entry->rect.ymax, page->textureHeight());
        }
    }
}

TEST_F(GlyphAtlasTest, TextAfterAFlushGoesToANewPageAndSmallPagesMergeAtTheFrameEnd) {
    struct Case {
        uint16_t firstWidth, secondWidth;
        size_t pagesAfterFrame;
    };
    for (const Case c : {Case{30, 40, 1}, Case{300, 250, 2}}) {
        atlas().releaseAll();
        GlyphImage* first = glyphs.make(c.firstWidth, 20);
        GlyphImage* second = glyphs.make(c.secondWidth, 20);
        addAt(first, 0, 0);
        atlas().flush(*ri);
        addAt(second, 0, 0);
        atlas().flush(*ri);
        EXPECT_EQ(atlas().pages().size(), 2u);
        atlas().endFrame();
        ASSERT_EQ(atlas().pages().size(), c.pagesAfterFrame) << c.firstWidth << " and " << c.secondWidth;
        EXPECT_EQ(atlas().entryCount(), 2u);
        if (c.pagesAfterFrame == 1) {
            // The merged page uploads both glyphs again at its next draw.
            EXPECT_FALSE(atlas().pages().front()->hasTexture());
            EXPECT_TRUE(atlas().entryFor(first)->dirty && atlas().entryFor(second)->dirty);
        }
    }
}

TEST(AtlasPackerTest, AFullWidthRectangleWithRowsToSpareIsCutAcross) {
    using Rects = std::vector<std::array<int32_t, 4>>;
    struct Case {
        int32_t height;
        Rects expectedFree;
    };
    // 12 rows to spare: cut across first, though the column beside is
    // larger; 7 rows: the column is cut off and the rows dropped as a
    // sliver.
    for (const Case& c : {Case{500, Rects{{10, 0, 502, 500}, {0, 500, 512, 12}}},
                          Case{505, Rects{{10, 0, 502, 512}}}}) {
        AtlasPacker packer;
        packer.reset(512, 512);
        SRECT placed;
        ASSERT_TRUE(packer.allocate(10, c.height, placed));
        EXPECT_EQ((std::array<int32_t, 4>{placed.xmin, placed.xmax, placed.ymin, placed.ymax}),
                  (std::array<int32_t, 4>{0, 10, 0, c.height}));
        Rects free;
        for (const AtlasPacker::FreeRect& r : packer.freeRects())
            free.push_back({r.x, r.y, r.width, r.height});
        EXPECT_EQ(free, c.expectedFree) << c.height;
    }
}

TEST_F(GlyphAtlasTest, ARunListHandsItsImagesToTheAtlasInStraightColour) {
    GlyphImage* glyph = glyphs.make(4, 4);
    GlyphRunList list;
    GlyphRun run;
    run.image = glyph;
    // Premultiplied half-alpha grey: straight 0x80808080 draws 64 over black.
    run.colour = 0x80404040;
    for (const int32_t x : {0, 8}) {
        run.x0 = x, run.x1 = x + 4, run.y0 = 0, run.y1 = 4;
        list.addGlyph(run, GlyphAaKey{});
    }
    GlyphRun empty;
    empty.x1 = empty.y1 = 4;
    list.addGlyph(empty, GlyphAaKey{});
    list.drawGpu(atlas());
    EXPECT_EQ(atlas().pendingCount(), 2u);
    atlas().flush(*ri);
    for (const int32_t x : {1, 9}) {
        const std::array<uint8_t, 4> drawn = pixelAt(x, 1);
        EXPECT_NEAR(drawn[0], 64, 1) << x;
        EXPECT_NEAR(drawn[1], 64, 1) << x;
    }
}

// The atlas mixes coverage as the software rasterizer composites grey
// glyph runs: over opaque pixels in gamma 1.8 light (a translucent colour
// first laid over the pixel), over translucent ones through the colour
// class's contrast curve. Each case draws coverage 0, 17, ..., 255 on its
// ground and checks every channel against the software formulas.
TEST_F(GlyphAtlasTest, CoverageMixesInLightAsTheSoftwareRasterizerDoes) {
    const GlyphGammaTables& gamma = glyphGamma();
    GlyphImage* ramp = glyphs.make(16, 1);
    for (int32_t i = 0; i < 16; i++)
        ramp->pixels[i] = uint8_t(i * 17);
    const struct {
        uint32_t ground;  // premultiplied
        uint32_t colour;  // straight
    } cases[] = {
        {0xFFFAF8EF, 0xFF776E65},  // dark text on a light ground
        {0xFFEDC850, 0xFFF9F6F2},  // light text on a tile
        {0xFFFFFFFF, 0x80E02020},  // translucent text
        {0x00000000, 0xFF3050A0},  // a transparent target
        {0x80400000, 0xFF20C040},  // a translucent ground
    };
    for (const auto& c : cases) {
        ri->endPass();
        const SRECT whole{0, kAtlasTargetSize, 0, kAtlasTargetSize};
        ASSERT_TRUE(ri->beginStagePass(*target, &whole, 1, c.ground));
        addAt(ramp, 0, 2, c.colour);
        atlas().flush(*ri);
        const int32_t alpha = int32_t(c.colour >> 24);
        const uint8_t* curve = gamma.encodeAndCurves[textColourClass(c.colour)];
        for (int32_t x = 0; x < 16; x++) {
            const int32_t coverage = x * 17;
            const std::array<uint8_t, 4> drawn = pixelAt(x, 2);
            for (int32_t k = 0; k < 4; k++) {
                const int32_t shift = k == 3 ? 24 : 16 - 8 * k;
                const int32_t d = int32_t(c.ground >> shift & 255);
                const int32_t colour = k == 3 ? alpha : int32_t(c.colour >> shift & 255) * alpha / 255;
                int32_t expected = d;
                if (c.ground >> 24 == 255 && k < 3) {
                    const int32_t over = alpha < 255 ? (colour + (((256 - alpha) * d) >> 8)) & 255 : colour;
                    const int32_t light =
                        gamma.decode[d] + ((coverage * (gamma.decode[over] - gamma.decode[d])) >> 8);
                    expected = gamma.encode()[std::clamp(light, 0, 255)];
                } else if (c.ground >> 24 != 255) {
                    expected = d + (((colour - ((alpha * d) >> 8)) * curve[coverage]) >> 8);
                }
                EXPECT_NEAR(drawn[size_t(k)], expected, 3)
                    << std::hex << c.ground << " " << c.colour << std::dec << " coverage " << coverage << " lane "
                    << k;
            }
        }
    }
}

}  // namespace
