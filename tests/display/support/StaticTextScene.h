// A static text scene for the display tests: the square font read into a
// content, static texts placed from text records, and a paint of them (a
// mask among them clipping the rest).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "content/FontCharacter.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/NodeRenderCache.h"
#include "memory/SystemMalloc.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "tools/swfgen/SwfTextWriter.h"

namespace display_testing {

using SwfGen::FontTag;
using SwfGen::TextTag;

constexpr int32_t kTextAa = 4;
constexpr uint16_t kTextFontId = 5;
// At 400 twips (20 pixels) a glyph 1024 units (one em) wide is 20 pixels wide.
constexpr uint16_t kTextHeight = 400;
constexpr int32_t kBaselineTwips = 500;  // pixel row 25

// Square glyphs 'A' to 'D' (indices 0 to 3): 1024 units wide, 700 high
// above the baseline; ascent 800, descent 200.
inline SwfGen::FontDefinition squareGlyphFont() {
    SwfGen::FontDefinition font;
    font.id = kTextFontId;
    font.name = "Square";
    font.ascent = 800;
    font.descent = 200;
    SwfGen::GlyphContour box{
        0,
        0,
        {{false, 0, 0, 1024, 0}, {false, 0, 0, 1024, -700}, {false, 0, 0, 0, -700}, {false, 0, 0, 0, 0}}};
    for (uint16_t code = 'A'; code <= 'D'; code++)
        font.glyphs.push_back({code, 1024, {0, 1024, -700, 0}, {box}});
    return font;
}

// Reads a font tag (header included) into the movie as the tag reader would.
inline void readFontTag(ScriptPlayer* movie, const SwfGen::FontDefinition& font, FontTag tag) {
    SwfGen::SwfBuffer out;
    writeDefineFont(out, font, tag);
    const std::vector<uint8_t>& bytes = out.bytes();
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(bytes.size() + 1));
    std::memcpy(data, bytes.data(), bytes.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(bytes.size()));
    parser.buffer()->owned = 1;
    ASSERT_GE(parser.readTagHeader(int32_t(bytes.size())), 0);
    if (tag == FontTag::DefineFont)
        movie->defineFont(parser);
    else
        movie->defineFont2(parser);
}

// Reads a DefineFontInfo or DefineFontInfo2 tag into the movie.
inline void readFontInfoTag(ScriptPlayer* movie, const SwfGen::FontInfoDefinition& info, SwfGen::FontInfoTag tag) {
    SwfGen::SwfBuffer out;
    writeDefineFontInfo(out, info, tag);
    const std::vector<uint8_t>& bytes = out.bytes();
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(bytes.size() + 1));
    std::memcpy(data, bytes.data(), bytes.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(bytes.size()));
    parser.buffer()->owned = 1;
    ASSERT_GE(parser.readTagHeader(int32_t(bytes.size())), 0);
    movie->defineFontInfo(parser);
}

inline SwfGen::TextDefinition oneGlyphText(uint32_t argb, int glyphBits = 0) {
    SwfGen::TextDefinition text;
    text.glyphBits = glyphBits;
    SwfGen::StaticTextRecord record;
    record.fontId = kTextFontId;
    record.height = kTextHeight;
    record.argb = argb;
    record.x = 40;
    record.y = kBaselineTwips;
    record.glyphs = {{0, 1024}};
    text.records = {record};
    return text;
}

class StaticTextTest : public DisplayTreeTest {
protected:
    // One content with the square font and the static texts placed from it,
    // drawn into a small canvas as the frame pass would.
    struct TextScene {
        TextScene(CorePlayer& player, DisplayList& list, FontTag fontTag = FontTag::DefineFont2,
                  int version = 10)
            : list(list), content(DisplayTreeTest::contentOfVersion(player, version, true)) {
            surface.reset(new RenderSurface(list.renderHost(), nullptr, nullptr));
            surface->setAntialiasFactor(kTextAa);
            readFontTag(content, squareGlyphFont(), fontTag);
        }
        ~TextScene() {
            for (int i = 0; i < count; i++) {
                nodes[i]->freeRenderCache();
                nodes[i]->setRenderSurface(nullptr);
            }
        }

        SObject* place(uint16_t id, uint8_t kind, uint16_t tag, const std::vector<uint8_t>& data) {
            SCharacter* c = content->createCharacter(id);
            c->setKind(kind);
            c->setTagCode(tag);
            c->setData(int32_t(bytes.size()), int32_t(data.size()), 0);
            bytes.insert(bytes.end(), data.begin(), data.end());
            content->parser().attach(bytes.data(), 0, int32_t(bytes.size()));
            SObject* node = list.placeObject(list.root(), DisplayTreeTest::placeOf(c, int32_t(count + 1)));
            node->setRenderSurface(surface.get());
            node->setThread(content);
            nodes[count++] = node;
            return node;
        }
        SObject* placeText(const SwfGen::TextDefinition& text, TextTag tag) {
            return place(uint16_t(10 + count), SCharacter::kStaticText, uint16_t(tag),
                         textRecordsBody(text, tag));
        }

        void stateOf(TransformRecord& state) {
            MATRIX device;
            device.setIdentity(MatrixForm::Float);
            device.setA(double(kTextAa) / 20);
            device.setD(double(kTextAa) / 20);
            TransformRecord::concat(state, state, device, nullptr);
        }

        // Draws the nodes and paints them over white; a node drawn as a mask
        // clips the ones after it.
        void paint(std::vector<SObject*> drawn, SObject* mask = nullptr) {
            ASSERT_TRUE(canvas.lock(nullptr, 0));
            surface->rasterizer.setup(&canvas, nullptr, kTextAa);
            surface->rasterizer.resetEdges();
            surface->rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
            RColor* clip = nullptr;
            if (mask != nullptr) {
                TransformRecord state(MatrixForm::Float);
                stateOf(state);
                mask->draw(state, nullptr, false, true);
                NodeEdges& e = mask->renderCache()->edges;
                clip = e.colours;
                surface->rasterizer.addShape(e.edges, e.colours, nullptr, nullptr);
            }
            for (SObject* node : drawn) {
                TransformRecord state(MatrixForm::Float);
                stateOf(state);
                state.colorTransform = textTransform;
                state.matrix.tx += textShift;
                node->draw(state, nullptr, false, false);
                if (node->renderCache() == nullptr)
                    continue;
                NodeEdges& e = node->renderCache()->edges;
                surface->rasterizer.addShape(e.edges, e.colours, clip, nullptr);
            }
            surface->rasterizer.finish();
            canvas.unlock(0);
        }
        uint32_t pixel(int32_t x, int32_t y) const { return canvas.pixel32(x, y) & 0xFFFFFF; }

        // What the drawn nodes (not a mask) are drawn with besides the
        // scene's scale: a colour transform and a move right, in
        // sub-pixels (kTextAa a pixel).
        ColorTransform textTransform;
        int32_t textShift = 0;

        static constexpr int kMaxNodes = 4;
        DisplayList& list;
        ScriptPlayer* content;
        std::shared_ptr<RenderHost> host = list.sharedRenderHost();
        SObject* nodes[kMaxNodes] = {};
        int count = 0;
        std::vector<uint8_t> bytes;
        SurfaceRef<RenderSurface> surface;
        PixelCanvas canvas{48, 32, kCanvasFormat8888};
    };

    // Static texts drawn by whole frames: the display list's render pass into
    // a headless view (by default kFrameWidth x kFrameHeight pixels), one pixel a stage
    // pixel.
    struct StaticTextFrame {
        static constexpr int32_t kFrameWidth = 48;
        static constexpr int32_t kFrameHeight = 32;

        StaticTextFrame(CorePlayer& player, DisplayList& list, int version = 10, int32_t width = kFrameWidth,
                        int32_t height = kFrameHeight)
            : list(list), content(DisplayTreeTest::contentOfVersion(player, version, true)), width(width),
              height(height), client(width, height) {
            list.setBackgroundColor(0xFFFFFF, -1);
            list.setStageRect({0, width * 20, 0, height * 20});
            list.setCamera({0, width * 20, 0, height * 20}, {0, width, 0, height}, 1, StageCamera::kShowAll);
        }

        SObject* place(uint16_t id, uint8_t kind, uint16_t tag, const std::vector<uint8_t>& data,
                       SObject* parent = nullptr) {
            SCharacter* c = content->createCharacter(id);
            c->setKind(kind);
            c->setTagCode(tag);
            c->setData(int32_t(bytes.size()), int32_t(data.size()), 0);
            // The whole frame: what the text draws lies inside it.
            c->bounds = {0, width * 20, 0, height * 20};
            c->edgeBounds = c->bounds;
            bytes.insert(bytes.end(), data.begin(), data.end());
            content->parser().attach(bytes.data(), 0, int32_t(bytes.size()));
            SObject* into = parent != nullptr ? parent : list.root();
            SObject* node = list.placeObject(into, DisplayTreeTest::placeOf(c, ++depth));
            node->setThread(content);
            return node;
        }
        SObject* placeText(uint16_t id, const SwfGen::TextDefinition& text, TextTag tag, SObject* parent = nullptr) {
            return place(id, SCharacter::kStaticText, uint16_t(tag), textRecordsBody(text, tag), parent);
        }

        // CSMTextSettings of the node's character: advanced anti-aliasing,
        // the grid fit.
        void askForAdvanced(SObject* node, uint8_t gridFit) {
            const uint8_t settings[9] = {uint8_t(0x40 | gridFit << 3), 0, 0, 0, 0, 0, 0, 0, 0};
            node->character()->textSettings = {int32_t(bytes.size()), int32_t(sizeof settings)};
            bytes.insert(bytes.end(), settings, settings + sizeof settings);
            content->parser().attach(bytes.data(), 0, int32_t(bytes.size()));
        }

        // Draws a frame and answers the view's pixels.
        const PixelCanvas& render() {
            if (view == nullptr)
                view = std::make_unique<coreplayer::View>(&list, &client);
            list.render();
            return client.lastContext->pixels();
        }

        DisplayList& list;
        ScriptPlayer* content;
        int32_t width;
        int32_t height;
        HeadlessViewClient client;
        std::unique_ptr<coreplayer::View> view;
        std::vector<uint8_t> bytes;
        int32_t depth = 0;
    };
};

}  // namespace display_testing
