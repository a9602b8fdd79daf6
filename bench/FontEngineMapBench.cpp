// The font engine's character mapping and advances: 100,000 Latin and CJK
// characters mapped to glyphs and measured in DejaVu Sans and WenQuanYi
// Micro Hei, opened from memory by our sfnt reader (fontGlyphForChar,
// fontAdvanceX), beside FreeType over the same bytes (FT_Get_Char_Index,
// FT_Get_Advance in font units).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "text/engine/font/SfntFont.h"

namespace {

constexpr int kCharacters = 100000;

struct BenchFont {
    const char* path;
    int index;
};
const BenchFont kFonts[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
};

std::vector<uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Latin text with accented letters, then CJK ideographs, interleaved so
// both search ranges are used.
std::vector<uint32_t> benchText() {
    std::vector<uint32_t> text(kCharacters);
    for (int i = 0; i < kCharacters; ++i) {
        if (i % 4 == 3)
            text[i] = 0x4E00 + uint32_t(i * 37) % 0x5000;
        else if (i % 7 == 0)
            text[i] = 0xC0 + uint32_t(i) % 0x40;
        else
            text[i] = 0x20 + uint32_t(i * 13) % 0x5F;
    }
    return text;
}

void BM_EngineMapAndMeasure(benchmark::State& state) {
    const BenchFont& which = kFonts[state.range(0)];
    std::vector<uint8_t> bytes = readFile(which.path);
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    FontSource* source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
    SfntFont* font = openSfntFont(allocator, &err, source, which.index, nullptr);
    if (!font) {
        state.SkipWithError("the font does not open");
        return;
    }
    std::vector<uint32_t> text = benchText();
    for (auto _ : state) {
        uint64_t total = 0;
        for (uint32_t c : text)
            total += fontAdvanceX(&err, font, fontGlyphForChar(&err, font, c));
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    closeSfntFont(font);
    destroyFontSource(source);
}

void BM_FreeTypeMapAndMeasure(benchmark::State& state) {
    const BenchFont& which = kFonts[state.range(0)];
    std::vector<uint8_t> bytes = readFile(which.path);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), which.index, &face) != 0) {
        state.SkipWithError("the font does not open");
        return;
    }
    std::vector<uint32_t> text = benchText();
    for (auto _ : state) {
        uint64_t total = 0;
        for (uint32_t c : text) {
            FT_Fixed advance = 0;
            FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE, &advance);
            total += uint64_t(advance);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

BENCHMARK(BM_EngineMapAndMeasure)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeMapAndMeasure)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
