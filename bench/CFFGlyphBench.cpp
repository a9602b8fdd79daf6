// CFF glyphs of Nimbus Sans through our glyph path beside FreeType's CFF
// driver over the same bytes: 2,000 glyphs per round as outlines
// (outlineCFFGlyph, FT_Load_Glyph) and gray bitmaps (renderCFFGlyph,
// FT_Load_Glyph + FT_Render_Glyph), at 12 and 24 px, unhinted and hinted.
// The time reported is ours; "freetype_us" is FreeType's for the same
// round and "ratio" ours over theirs.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "text/engine/cff/CFFGlyphSource.h"
#include "text/engine/font/SfntFont.h"

namespace {

constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr uint32_t kGlyphs = 2000;

void* growBuffer(void*, void* old, size_t size) { return std::realloc(old, size); }

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Arguments: size in pixels, 1 for gray bitmaps (0 outlines), 1 for hinting.
void BM_CFFGlyphs(benchmark::State& state) {
    const int32_t size = int32_t(state.range(0));
    const bool bitmaps = state.range(1) != 0, hinted = state.range(2) != 0;
    std::ifstream in(kNimbusSans, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    FontSource* source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
    SfntFont* font = source ? openSfntFont(allocator, &err, source, 0, nullptr) : nullptr;
    CFFGlyphContext context{0, allocator, nullptr, hinted ? uint32_t(kCFFGlyphHinting) : 0u, 0};
    FT_Library library;
    FT_Face face;
    if (!font || !createCFFGlyphSource(&context, font) || FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) {
        state.SkipWithError("Nimbus Sans does not open");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    const FT_Int32 loadFlags = (hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING) | FT_LOAD_NO_BITMAP;
    const uint32_t count = cffGlyphCount(&context);
    const int32_t transform[4] = {size << 16, 0, 0, size << 16};
    BufferAllocator buffers{growBuffer, nullptr};
    OutlineRecord outline{};
    BitmapRecord bitmap{};
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (uint32_t i = 0; i < kGlyphs; ++i) {
            uint32_t glyph = 1 + i % (count - 1);
            context.err = 0;
            if (bitmaps)
                renderCFFGlyph(&context, glyph, 0, 0, transform, kRenderGray, 0, &bitmap, &buffers);
            else
                outlineCFFGlyph(&context, glyph, 0, 0, transform, &outline, &buffers);
        }
        double round = seconds(start);
        ours += round;
        state.SetIterationTime(round);
        start = Clock::now();
        for (uint32_t i = 0; i < kGlyphs; ++i) {
            uint32_t glyph = 1 + i % (count - 1);
            FT_Load_Glyph(face, glyph, loadFlags);
            if (bitmaps)
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        }
        theirs += seconds(start);
    }
    state.counters["freetype_us"] = benchmark::Counter(theirs * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(theirs > 0 ? ours / theirs : 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
    std::free(outline.buffer);
    std::free(bitmap.buffer);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    destroyCFFGlyphSource(&context);
    closeSfntFont(font);
    destroyFontSource(source);
}

BENCHMARK(BM_CFFGlyphs)
    ->ArgsProduct({{12, 24}, {0, 1}, {0, 1}})
    ->ArgNames({"px", "gray", "hinted"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
