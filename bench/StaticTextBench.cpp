// A page of static text: 2,000 DejaVu Sans glyphs in lines of 10 to 24
// pixels (the outlines the build writes for the tests), drawn each frame
// through the software rasterizer from one DefineText2 character, beside
// cairo showing the same glyphs of the same face through its FreeType
// backend (a benchmark peer only). Ours draws the text afresh each frame
// (its edges freed: it queues the glyph images it kept), moves it by a
// quarter pixel each frame (every glyph found and placed again: a move by
// whole pixels moves the kept images), and, as an
// unchanged text in a dirty area does, paints its cached edges. Ours reports the last frame's pixels as a checksum ("pixels"), so
// that a faster drawing can be seen to give the same bytes.
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "TextBenchSupport.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tools/swfgen/SwfTextWriter.h"

namespace {

using benchsupport::withFontPlayer;

constexpr int kPageAa = 4;
constexpr int32_t kPageWidth = 768;
constexpr int32_t kPageHeight = 1024;
constexpr int kPageGlyphs = 2000;
constexpr const char* kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One line of the page: its pixel size, baseline and glyph codes with pen
// positions (pixels).
struct PageLine {
    int32_t size;
    int32_t baseline;
    std::vector<uint16_t> codes;
    std::vector<double> xs;
};

// Lines of lower-case words, sizes 10 to 24 pixels, advances from the
// font's layout, until the page holds kPageGlyphs glyphs.
std::vector<PageLine> pageLines(FontCharacter& font) {
    std::vector<PageLine> lines;
    int placed = 0;
    int32_t baseline = 0;
    for (int32_t size = 10; placed < kPageGlyphs; size = size == 24 ? 10 : size + 2) {
        baseline += size + size / 4;
        PageLine line{size, baseline, {}, {}};
        double x = 4;
        for (int i = 0; placed < kPageGlyphs; i++) {
            const uint16_t code = uint16_t(i % 7 == 6 ? ' ' : 'a' + (i * 5 + size) % 26);
            const uint16_t glyph = font.glyphIndex(code);
            if (glyph == FontCharacter::kNoGlyph || glyph >= font.glyphCount())
                continue;
            const double advance = double(font.advance(glyph)) * size / font.emSize();
            if (x + advance > kPageWidth - 4)
                break;
            line.codes.push_back(code);
            line.xs.push_back(x);
            x += advance;
            placed++;
        }
        lines.push_back(line);
    }
    return lines;
}

// FNV-1a over every pixel, folded to 32 bits (exact in a counter's double).
uint32_t pixelChecksum(const PixelCanvas& canvas) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint32_t pixel : canvas.pixels32())
        hash = (hash ^ pixel) * 0x100000001b3ull;
    return uint32_t(hash ^ (hash >> 32));
}

// The page as one DefineText2 character of the movie, on the stage.
class StaticPage {
public:
    StaticPage(CorePlayer& player, FontCharacter& font, const std::vector<PageLine>& lines)
        : m_movie(player.rootPlayer()),
          m_canvas(kPageWidth, kPageHeight, kCanvasFormat8888),
          m_surface(new RenderSurface(player.displayList()->renderHost(), nullptr, nullptr)) {
        m_surface->setAntialiasFactor(kPageAa);
        SwfGen::TextDefinition text;
        for (const PageLine& line : lines) {
            SwfGen::StaticTextRecord record;
            record.fontId = font.id();
            record.height = uint16_t(line.size * 20);
            record.argb = 0xFF202020;
            record.x = int16_t(line.xs.front() * 20);
            record.y = int16_t(line.baseline * 20);
            for (size_t i = 0; i < line.codes.size(); i++) {
                const double next = i + 1 < line.xs.size() ? line.xs[i + 1] : line.xs[i];
                const int32_t advance = int32_t(next * 20) - int32_t(line.xs[i] * 20);
                record.glyphs.push_back({font.glyphIndex(line.codes[i]), advance});
            }
            text.records.push_back(record);
        }
        m_bytes = SwfGen::textRecordsBody(text, SwfGen::TextTag::DefineText2);
        m_movie->parser().attach(m_bytes.data(), 0, int32_t(m_bytes.size()));
        SCharacter* character = m_movie->createCharacter(0xF000);
        character->setKind(SCharacter::kStaticText);
        character->setTagCode(33);
        character->setData(0, int32_t(m_bytes.size()), 0);
        character->bounds = {0, kPageWidth * 20, 0, kPageHeight * 20};
        DisplayList& list = *player.displayList();
        m_node = list.placeObject(list.root(), character, 1, nullptr);
        m_node->setThread(m_movie);
        m_node->setRenderSurface(m_surface.get());
    }
    ~StaticPage() {
        m_node->freeRenderCache();
        m_node->setRenderSurface(nullptr);
        m_movie->parser().attach(nullptr, 0, 0);
    }

    // A move shifts the page a quarter pixel right on every other frame.
    void frame(bool rebuild, bool move = false) {
        if (rebuild)
            m_node->freeRenderCache();
        m_frames++;
        m_canvas.lock(nullptr, 0);
        Rasterizer& rasterizer = m_surface->rasterizer;
        rasterizer.setup(&m_canvas, nullptr, kPageAa);
        rasterizer.resetEdges();
        rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
        TransformRecord state(MatrixForm::Float);
        state.matrix.setFloatScale(float(kPageAa) / 20, float(kPageAa) / 20);
        if (move)
            state.matrix.tx = int32_t(m_frames & 1);
        m_node->draw(state, nullptr, false, false);
        if (NodeRenderCache* cache = m_node->renderCache())
            rasterizer.addShape(cache->edges.edges, cache->edges.colours, nullptr, nullptr);
        rasterizer.finish();
        m_canvas.unlock(0);
    }

    uint32_t checksum() const { return pixelChecksum(m_canvas); }

private:
    ScriptPlayer* m_movie;
    PixelCanvas m_canvas;
    SurfaceRef<RenderSurface> m_surface;
    std::vector<uint8_t> m_bytes;
    SObject* m_node = nullptr;
    uint32_t m_frames = 0;
};

void staticTextPage(benchmark::State& state, bool rebuild, bool move = false) {
    withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) {
        StaticPage page(player, font, pageLines(font));
        for (auto _ : state)
            page.frame(rebuild, move);
        page.frame(rebuild);  // unmoved, for the checksum
        state.counters["pixels"] = double(page.checksum());
    });
    state.SetItemsProcessed(state.iterations() * kPageGlyphs);
}

void staticTextPageDraw(benchmark::State& state) {
    staticTextPage(state, true);
}

void staticTextPageMoving(benchmark::State& state) {
    staticTextPage(state, true, true);
}

void staticTextPageCachedEdges(benchmark::State& state) {
    staticTextPage(state, false);
}

void cairoPage(benchmark::State& state) {
    std::vector<PageLine> lines;
    withFontPlayer(state, [&](CorePlayer&, FontCharacter& font) { lines = pageLines(font); });
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kDejaVuFile, 0, &face) != 0) {
        state.SkipWithError("no DejaVu Sans");
        return;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, cairoFace);
    std::vector<std::vector<cairo_glyph_t>> glyphs;
    for (const PageLine& line : lines) {
        std::vector<cairo_glyph_t> row;
        for (size_t i = 0; i < line.codes.size(); i++)
            row.push_back({FT_Get_Char_Index(face, line.codes[i]), line.xs[i], double(line.baseline)});
        glyphs.push_back(row);
    }
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
        for (size_t l = 0; l < lines.size(); l++) {
            cairo_set_font_size(cr, lines[l].size);
            cairo_show_glyphs(cr, glyphs[l].data(), int(glyphs[l].size()));
        }
        cairo_surface_flush(surface);
    }
    state.SetItemsProcessed(state.iterations() * kPageGlyphs);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(cairoFace);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace

BENCHMARK(staticTextPageDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(staticTextPageMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(staticTextPageCachedEdges)->Unit(benchmark::kMillisecond);
BENCHMARK(cairoPage)->Unit(benchmark::kMillisecond);
