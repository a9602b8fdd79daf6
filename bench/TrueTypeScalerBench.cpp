// The TrueType scaler over 2,000 DejaVu Sans glyphs at 12 and 24 px: outlines
// unhinted and hinted (render mode 0) and gray coverage through the glyph
// scaler, first at a new size (a new scaler: font and control value
// programs run) and then warm, beside FreeType over the same bytes
// (FT_Load_Glyph without hinting and with interpreters 35 and 40,
// FT_Render_Glyph).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "text/engine/GlyphScaler.h"
#include "text/engine/font/SfntFont.h"

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t kGlyphs = 2000;

std::vector<uint8_t> readFont() {
    std::ifstream in(kDejaVuSans, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void* growBenchBuffer(void*, void* old, size_t size) { return std::realloc(old, size); }

enum Work : int { kOutline = 0, kHinted = 1, kGray = 2 };

struct OurFont {
    std::vector<uint8_t> bytes = readFont();
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    FontSource* source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
    SfntFont* font = openSfntFont(allocator, &err, source, 0, nullptr);
    ~OurFont() {
        closeSfntFont(font);
        destroyFontSource(source);
    }
};

// One pass over the glyphs; a new scaler first when `cold`.
void ourPass(OurFont& f, GlyphScaler*& scaler, int work, int32_t px, bool cold, OutlineRecord* record,
             BitmapRecord* bitmap) {
    const BufferAllocator buffers{growBenchBuffer, nullptr};
    FontError status = 0;
    if (cold || !scaler) {
        destroyGlyphScaler(scaler);
        scaler = createGlyphScaler(f.allocator, &status, f.font, &buffers, work == kGray ? 1 : 0,
                                   work == kHinted ? 1 : 0);
    }
    const int32_t transform[6] = {px << 16, 0, 0, px << 16, 0, 0};
    for (uint32_t glyph = 1; glyph <= kGlyphs; ++glyph) {
        if (work == kGray)
            renderGlyph(scaler, &status, glyph, transform, bitmap);
        else
            outlineGlyph(scaler, &status, glyph, transform, record);
    }
    benchmark::DoNotOptimize(status);
}

void BM_OurScaler(benchmark::State& state) {
    OurFont f;
    const int work = int(state.range(0));
    const int32_t px = int32_t(state.range(1));
    const bool cold = state.range(2) != 0;
    GlyphScaler* scaler = nullptr;
    OutlineRecord record{};
    BitmapRecord bitmap{};
    for (auto _ : state)
        ourPass(f, scaler, work, px, cold, &record, &bitmap);
    destroyGlyphScaler(scaler);
    std::free(record.buffer);
    std::free(bitmap.buffer);
    state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
}

// FreeType: 0 unhinted outlines, 35 or 40 hinted by that interpreter, 1
// unhinted gray rendering.
void BM_FreeType(benchmark::State& state) {
    std::vector<uint8_t> bytes = readFont();
    const int work = int(state.range(0));
    const FT_UInt px = FT_UInt(state.range(1));
    const bool cold = state.range(2) != 0;
    FT_Library library;
    FT_Init_FreeType(&library);
    if (work == 35 || work == 40) {
        FT_UInt version = FT_UInt(work);
        FT_Property_Set(library, "truetype", "interpreter-version", &version);
    }
    FT_Face face = nullptr;
    const FT_Int32 flags = work == 35 || work == 40 ? FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_MONO
                                                    : FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;
    for (auto _ : state) {
        if (cold || !face) {
            if (face)
                FT_Done_Face(face);
            FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face);
            FT_Set_Pixel_Sizes(face, 0, px);
        }
        for (uint32_t glyph = 1; glyph <= kGlyphs; ++glyph) {
            FT_Load_Glyph(face, glyph, flags);
            if (work == 1)
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
}

}  // namespace

// {work, px, cold}
BENCHMARK(BM_OurScaler)->ArgsProduct({{kOutline, kHinted, kGray}, {12, 24}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeType)->ArgsProduct({{0, 35, 40, 1}, {12, 24}, {1, 0}})->Unit(benchmark::kMillisecond);
