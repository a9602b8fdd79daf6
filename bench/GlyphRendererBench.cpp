// The advanced glyph renderer over 2,000 glyphs of DejaVu Sans at 12 and 24
// pixels: queued as glyph runs and their images built, cold (a new glyph
// engine, so every outline and image is made) and cached (the images of
// the same glyphs at the same fractions taken from the image cache), beside
// FreeType loading and rendering the same font's glyphs (FT_Load_Glyph,
// FT_Render_Glyph) from its TrueType file.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>

#include "TextBenchSupport.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphRunImages.h"

namespace {

constexpr int kGlyphs = 2000;

uint16_t benchCode(int i) {
    return uint16_t(33 + (i * 7) % 94);
}

// Queues the 2,000 glyphs on a 40-column page and builds every image.
void renderPage(GlyphEngine& engine, FontCharacter& font, int pixels) {
    CsmTableRow row = kDefaultCsmRow;
    row.adjustedInside = 0.5f;
    row.adjustedOutside = -0.56f;
    GlyphRunList list;
    list.reserve(kGlyphs);
    for (int i = 0; i < kGlyphs; i++) {
        const GlyphRunRequest request{&font, benchCode(i), 0xFF000000, pixels * 20,
                                      double(4 + (i % 40) * pixels), double(pixels + (i / 40) * pixels),
                                      1, 1, 0, 1, 0, &row};
        queueGlyphRun(engine, list, request);
    }
    for (int32_t i = 0; i < list.count(); i++) {
        GlyphRun run = list.run(i);
        buildGlyphImage(engine, run, list.aaKey(run.aaKey));
        GlyphImage::release(run.image);
    }
}

void BM_GlyphRunsCold(benchmark::State& state) {
    benchsupport::withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) {
        for (auto _ : state) {
            GlyphEngine::destroy(&player);
            renderPage(*GlyphEngine::get(&player), font, int(state.range(0)));
        }
    });
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_GlyphRunsCold)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_GlyphRunsCached(benchmark::State& state) {
    benchsupport::withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) {
        GlyphEngine* engine = GlyphEngine::get(&player);
        renderPage(*engine, font, int(state.range(0)));
        for (auto _ : state)
            renderPage(*engine, font, int(state.range(0)));
    });
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_GlyphRunsCached)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_FreeTypeGlyphs(benchmark::State& state) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0) {
        state.SkipWithError("no DejaVuSans.ttf");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(state.range(0)));
    FT_UInt glyphs[94];
    for (int c = 0; c < 94; c++)
        glyphs[c] = FT_Get_Char_Index(face, FT_ULong(33 + c));
    for (auto _ : state) {
        for (int i = 0; i < kGlyphs; i++) {
            FT_Load_Glyph(face, glyphs[(i * 7) % 94], FT_LOAD_DEFAULT);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeGlyphs)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
