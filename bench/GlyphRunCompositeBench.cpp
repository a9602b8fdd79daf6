// 2,000 grey glyph runs of DejaVu Sans at 12 and 24 pixels composited into
// a 768 × 1024 page each frame through the rasterizer's grey-glyph fill,
// beside pixman compositing the same glyphs' coverage (rendered once by
// FreeType) OVER the page through a8 masks (a benchmark peer only). The
// cached runs are queued once and hold their images, as a text whose edges
// are cached repaints them; the queued runs are queued again each frame,
// their images found in the glyph image cache.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

#include "TextBenchSupport.h"
#include "memory/VMPI.h"
#include "display/DisplayList.h"
#include "player/CorePlayer.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"
#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphRunImages.h"

namespace {

constexpr int kCompositeGlyphs = 2000;
constexpr int32_t kCompositeWidth = 768;
constexpr int32_t kCompositeHeight = 1024;
constexpr int kCompositeColumns = 40;

uint16_t compositeCode(int i) {
    return uint16_t(33 + (i * 7) % 94);
}

// The glyph's pen position on the page, in pixels.
double penX(int i, int pixels) {
    return 4 + (i % kCompositeColumns) * pixels * 0.8;
}
double penY(int i, int pixels) {
    return pixels + (i / kCompositeColumns) * pixels * 0.9;
}

void queuePage(GlyphEngine& engine, FontCharacter& font, int pixels, GlyphRunList& list) {
    CsmTableRow row = kDefaultCsmRow;
    row.adjustedInside = 0.5f;
    row.adjustedOutside = -0.56f;
    list.reserve(kCompositeGlyphs);
    for (int i = 0; i < kCompositeGlyphs; i++) {
        const GlyphRunRequest request{&font,          compositeCode(i), 0xFF202830, pixels * 20, penX(i, pixels),
                                      penY(i, pixels), 1,               1,          0,           1,
                                      0,              &row};
        queueGlyphRun(engine, list, request);
    }
}

void paintGlyphRuns(benchmark::State& state, bool queueEachFrame) {
    const int pixels = int(state.range(0));
    benchsupport::withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) {
        GlyphEngine* engine = GlyphEngine::get(&player);
        RColor grey{false};
        grey.setFillType(FillType::GreyGlyphs);
        grey.glyphRuns()->setGlyphCache(engine);
        EdgeList edges;
        edges.addRect(0, kCompositeWidth, 0, kCompositeHeight, &grey, kRuleEvenOdd);
        PixelCanvas canvas(kCompositeWidth, kCompositeHeight, kCanvasFormat8888);
        const SceneOptions options{.aa = 1, .backgroundRgb = 0xF4F0E8};
        // The first page builds the images; every later one finds them.
        queuePage(*engine, font, pixels, *grey.glyphRuns());
        renderScene(player.displayList()->renderHost(), canvas, {{edges.head(), &grey}}, options);
        for (auto _ : state) {
            if (queueEachFrame)
                queuePage(*engine, font, pixels, *grey.glyphRuns());
            renderScene(player.displayList()->renderHost(), canvas, {{edges.head(), &grey}}, options);
        }
    });
    state.SetItemsProcessed(state.iterations() * kCompositeGlyphs);
}

void BM_CachedGlyphRuns(benchmark::State& state) {
    paintGlyphRuns(state, false);
}
BENCHMARK(BM_CachedGlyphRuns)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

void BM_QueuedGlyphRuns(benchmark::State& state) {
    paintGlyphRuns(state, true);
}
BENCHMARK(BM_QueuedGlyphRuns)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

// A glyph's coverage as pixman's a8 image, placed by its bitmap's offsets.
struct CoverageMask {
    pixman_image_t* image = nullptr;
    int32_t left = 0;
    int32_t top = 0;
};

void BM_PixmanGlyphMasks(benchmark::State& state) {
    const int pixels = int(state.range(0));
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0) {
        state.SkipWithError("no DejaVuSans.ttf");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels));
    // One mask per code, rendered before timing: the cached glyphs.
    std::vector<CoverageMask> masks(94);
    for (int c = 0; c < 94; c++) {
        FT_Load_Char(face, FT_ULong(33 + c), FT_LOAD_RENDER);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        CoverageMask& mask = masks[size_t(c)];
        mask.left = face->glyph->bitmap_left;
        mask.top = face->glyph->bitmap_top;
        if (bitmap.width == 0 || bitmap.rows == 0)
            continue;
        mask.image = pixman_image_create_bits(PIXMAN_a8, int(bitmap.width), int(bitmap.rows), nullptr, 0);
        auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask.image));
        const int stride = pixman_image_get_stride(mask.image);
        for (unsigned y = 0; y < bitmap.rows; y++)
            std::copy(bitmap.buffer + y * unsigned(bitmap.pitch), bitmap.buffer + y * unsigned(bitmap.pitch) + bitmap.width,
                      bits + y * unsigned(stride));
    }
    pixman_image_t* page = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCompositeWidth, kCompositeHeight, nullptr, 0);
    const pixman_color_t ink{0x2020, 0x2828, 0x3030, 0xFFFF};
    const pixman_color_t paper{0xF4F4, 0xF0F0, 0xE8E8, 0xFFFF};
    pixman_image_t* source = pixman_image_create_solid_fill(&ink);
    const pixman_box32_t whole{0, 0, kCompositeWidth, kCompositeHeight};
    for (auto _ : state) {
        pixman_image_fill_boxes(PIXMAN_OP_SRC, page, &paper, 1, &whole);
        for (int i = 0; i < kCompositeGlyphs; i++) {
            const CoverageMask& mask = masks[size_t((i * 7) % 94)];
            if (mask.image == nullptr)
                continue;
            const int x = int(penX(i, pixels)) + mask.left;
            const int y = int(penY(i, pixels)) - mask.top;
            pixman_image_composite32(PIXMAN_OP_OVER, source, mask.image, page, 0, 0, 0, 0, x, y,
                                     pixman_image_get_width(mask.image), pixman_image_get_height(mask.image));
        }
        benchmark::DoNotOptimize(pixman_image_get_data(page));
    }
    state.SetItemsProcessed(state.iterations() * kCompositeGlyphs);
    for (CoverageMask& mask : masks) {
        if (mask.image != nullptr)
            pixman_image_unref(mask.image);
    }
    pixman_image_unref(source);
    pixman_image_unref(page);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_PixmanGlyphMasks)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace
