// The direct path of plain upright unhinted outlines against the element
// walk that every other request takes: every glyph of DejaVu Sans and
// DejaVu Serif Bold at several sizes and origins must record the very same
// words, counts, bounds and advance through both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "text/engine/font/SfntFont.h"
#include "text/engine/truetype/TrueTypeGlyphSource.h"

namespace {

void* growDirectBuffer(void*, void* old, size_t size) { return std::realloc(old, size); }

struct TwoPaths {
    std::vector<uint8_t> bytes;
    FontError err = 0;
    FontAllocator* allocator = mallocFontAllocator();
    FontSource* source = nullptr;
    SfntFont* font = nullptr;
    TrueTypeSource direct{}, walked{};

    explicit TwoPaths(const char* path) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes.empty())
            return;
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = source ? openSfntFont(allocator, &err, source, 0, nullptr) : nullptr;
        if (font && openTrueTypeSource(&direct, &err, allocator, font) &&
            openTrueTypeSource(&walked, &err, allocator, font))
            walked.requestOptions = kRequestElementWalk;
    }
    ~TwoPaths() {
        closeTrueTypeSource(&direct);
        closeTrueTypeSource(&walked);
        closeSfntFont(font);
        destroyFontSource(source);
    }
};

void expectSameRecords(const OutlineRecord& a, const OutlineRecord& b, uint32_t glyph) {
    ASSERT_EQ(a.wordCount, b.wordCount) << glyph;
    for (uint32_t i = 0; i < a.wordCount; ++i)
        ASSERT_EQ(a.buffer[i], b.buffer[i]) << "glyph " << glyph << " word " << i;
    EXPECT_EQ(a.moves, b.moves) << glyph;
    EXPECT_EQ(a.lines, b.lines) << glyph;
    EXPECT_EQ(a.quadratics, b.quadratics) << glyph;
    EXPECT_EQ(a.cubics, b.cubics) << glyph;
    EXPECT_EQ(a.xMin, b.xMin) << glyph;
    EXPECT_EQ(a.yMin, b.yMin) << glyph;
    EXPECT_EQ(a.xMax, b.xMax) << glyph;
    EXPECT_EQ(a.yMax, b.yMax) << glyph;
    EXPECT_EQ(a.advanceX, b.advanceX) << glyph;
    EXPECT_EQ(a.advanceY, b.advanceY) << glyph;
}

TEST(DirectOutlineTest, UprightOutlinesMatchTheElementWalk) {
    const BufferAllocator buffers{growDirectBuffer, nullptr};
    OutlineRecord direct{}, walked{};
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"}) {
        TwoPaths font(path);
        if (font.bytes.empty())
            GTEST_SKIP() << path << " is not installed";
        ASSERT_NE(font.font, nullptr) << path;
        ASSERT_EQ(font.walked.requestOptions, uint32_t(kRequestElementWalk)) << path;
        const uint32_t glyphs = font.direct.maxp.numGlyphs;
        uint32_t drawn = 0;
        // Sizes with and without a fraction, origins on and off the grid;
        // mode 1 takes the bounds from the placement, mode 3 from the
        // recorded segments.
        for (int32_t size : {9 << 16, 12 << 16, 0x18C000, 50 << 16}) {
            for (const auto& origin : {std::pair{0, 0}, std::pair{0x12345, -0x28000}}) {
                for (int32_t mode : {kRecordFlattened, kRecordRasterizerLines}) {
                    const int32_t scale[4] = {size, 0, 0, size};
                    for (uint32_t glyph = 0; glyph < glyphs; ++glyph) {
                        FontError a = 0, b = 0;
                        outlineTrueTypeGlyph(&font.direct, &a, glyph, origin.first, origin.second, scale, mode, &direct,
                                             &buffers);
                        outlineTrueTypeGlyph(&font.walked, &b, glyph, origin.first, origin.second, scale, mode, &walked,
                                             &buffers);
                        ASSERT_EQ(a, b) << glyph;
                        ASSERT_NO_FATAL_FAILURE(expectSameRecords(direct, walked, glyph));
                        drawn += direct.wordCount != 0;
                    }
                }
            }
        }
        EXPECT_GT(drawn, 16 * glyphs / 2) << path;
    }
    std::free(direct.buffer);
    std::free(walked.buffer);
}

}  // namespace
