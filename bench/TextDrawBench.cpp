// Text fields drawn through the software rasterizer with the DejaVu Sans
// outlines the build writes: a six-digit score changing every frame, a
// tile number with its background and border, and a whole 768 × 1024 frame
// of the game's scene (20 numbered tiles and the score), beside the same
// frame without text, and the scene in the platform's DejaVu Sans (device
// fonts: glyph images FreeType renders). Each iteration
// builds the fields' edges and paints them into the canvas, as a frame's
// render pass would. Beside them, the floor of the glyph path: the same
// score's edges built without painting.
#include <benchmark/benchmark.h>

#include <string>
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
#include "text/field/RichEdit.h"

namespace {

using benchsupport::withFontPlayer;
constexpr int kAa = 4;

// A stage of edit-text nodes painting into one canvas.
class TextStage {
public:
    TextStage(CorePlayer& player, FontCharacter& font, int32_t width, int32_t height)
        : m_list(*player.displayList()),
          m_movie(player.rootPlayer()),
          m_font(font),
          m_canvas(width, height, kCanvasFormat8888),
          m_surface(new RenderSurface(m_list.renderHost(), nullptr, nullptr)) {
        m_surface->setAntialiasFactor(kAa);
    }
    ~TextStage() {
        for (SObject* node : m_nodes) {
            node->editText()->releaseRenderCaches();
            node->freeRenderCache();
            node->setRenderSurface(nullptr);
        }
    }

    // A field of the font at (x, y) twips; its node stays on the stage.
    RichEdit* addField(const SRECT& bounds, int32_t x, int32_t y, int32_t height, uint32_t flags,
                       bool outlines = true) {
        SCharacter* character = m_movie->createCharacter(uint16_t(100 + m_nodes.size()));
        character->setKind(SCharacter::kEditText);
        character->setData(0, 0, 0);
        character->bounds = bounds;
        SObject* node = m_list.placeObject(m_list.root(), character, int32_t(m_nodes.size() + 1), nullptr);
        node->setThread(m_movie);
        MATRIX at;
        at.setTranslation(x, y, MatrixForm::Float);
        node->setMatrix(at);
        node->setRenderSurface(m_surface.get());
        ECharFormat format;
        format.set(m_font.name(), -height, 0, 0xFF776E65, 10);
        RichEdit* field = RichEdit::create(m_list.player(), node, format);
        node->setEditText(field);
        field->setFlags((outlines ? uint32_t(RichEdit::kUseOutlines) : 0u) | RichEdit::kHtml | flags);
        field->setBounds(bounds);
        field->currentParaFormat().alignment = EParaFormat::kCenter;
        m_nodes.push_back(node);
        return field;
    }

    // One frame: every field's edges built and painted.
    void paint() {
        m_canvas.lock(nullptr, 0);
        Rasterizer& rasterizer = m_surface->rasterizer;
        rasterizer.setup(&m_canvas, nullptr, kAa);
        rasterizer.resetEdges();
        rasterizer.beginPaint(0xFAF8EF, Rasterizer::kBackgroundSolid, nullptr, 0);
        for (SObject* node : m_nodes) {
            TransformRecord state(MatrixForm::Float);
            stateOf(*node, state);
            node->renderEditText(rasterizer, state);
        }
        rasterizer.finish();
        m_canvas.unlock(0);
    }

    // The edges alone.
    void build() {
        for (SObject* node : m_nodes) {
            TransformRecord state(MatrixForm::Float);
            stateOf(*node, state);
            node->draw(state, nullptr, false, false);
        }
    }

private:
    static void stateOf(const SObject& node, TransformRecord& state) {
        state.matrix.setFloatScale(float(kAa) / 20, float(kAa) / 20);
        TransformRecord::concat(state, state, node.matrix(), nullptr);
    }

    DisplayList& m_list;
    ScriptPlayer* m_movie;
    FontCharacter& m_font;
    PixelCanvas m_canvas;
    SurfaceRef<RenderSurface> m_surface;
    std::vector<SObject*> m_nodes;  // also on the stage, where the collector sees them
};

std::string scoreText(int64_t iteration) {
    return std::to_string(100000 + iteration % 900000);
}

// A score changing every frame, painted or only built.
void scoreFrames(benchmark::State& state, bool paint) {
    withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) {
        TextStage stage(player, font, 240, 60);
        RichEdit* score = stage.addField({0, 4800, 0, 1200}, 0, 0, 600, 0);
        int64_t iteration = 0;
        for (auto _ : state) {
            score->setText(scoreText(iteration++).c_str(), false);
            if (paint)
                stage.paint();
            else
                stage.build();
        }
    });
}

void scoreDraw(benchmark::State& state) {
    scoreFrames(state, true);
}

void scoreEdgesOnly(benchmark::State& state) {
    scoreFrames(state, false);
}

void tileNumberDraw(benchmark::State& state) {
    withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) {
        TextStage stage(player, font, 160, 160);
        RichEdit* tile =
            stage.addField({0, 3200, 0, 3200}, 0, 0, 1100, RichEdit::kBorder | RichEdit::kBackground);
        tile->setBackgroundColor(0xFFEDC22E);
        tile->setText("2048", false);
        for (auto _ : state)
            stage.paint();
    });
}

// The game's scene: a 4 × 5 board of numbered tiles and the score over a
// 768 × 1024 frame; a one-tile move and a score change between frames.
void sceneFrames(benchmark::State& state, bool outlines) {
    withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) {
        TextStage stage(player, font, 768, 1024);
        RichEdit* score = stage.addField({0, 6000, 0, 1600}, 4800, 1000, 800, 0, outlines);
        RichEdit* tiles[20];
        for (int i = 0; i < 20; i++) {
            tiles[i] = stage.addField({0, 3000, 0, 3000}, 600 + (i % 4) * 3400, 4000 + (i / 4) * 3400, 1000,
                                      RichEdit::kBorder | RichEdit::kBackground, outlines);
            tiles[i]->setBackgroundColor(0xFFEEE4DA);
            tiles[i]->setText(std::to_string(2 << (i % 11)).c_str(), false);
        }
        int64_t iteration = 0;
        for (auto _ : state) {
            score->setText(scoreText(iteration).c_str(), false);
            tiles[iteration % 20]->setText(std::to_string(2 << (iteration % 11)).c_str(), false);
            iteration++;
            stage.paint();
        }
    });
}

void sceneFrame(benchmark::State& state) {
    sceneFrames(state, true);
}

void deviceFontSceneFrame(benchmark::State& state) {
    sceneFrames(state, false);
}

BENCHMARK(scoreDraw);
BENCHMARK(scoreEdgesOnly);
BENCHMARK(tileNumberDraw);
// The same frame with empty fields: the floor of the frame without text.
void sceneWithoutText(benchmark::State& state) {
    withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) {
        TextStage stage(player, font, 768, 1024);
        for (int i = 0; i < 20; i++) {
            RichEdit* tile = stage.addField({0, 3000, 0, 3000}, 600 + (i % 4) * 3400, 4000 + (i / 4) * 3400,
                                            1000, RichEdit::kBorder | RichEdit::kBackground);
            tile->setBackgroundColor(0xFFEEE4DA);
        }
        for (auto _ : state)
            stage.paint();
    });
}

BENCHMARK(sceneWithoutText)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(sceneFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(deviceFontSceneFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
