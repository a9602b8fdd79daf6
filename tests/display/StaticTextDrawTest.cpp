// Static text in the draw step: glyph outlines in their records' colours,
// the glyph scale by player version, bit widths that end drawing, selection
// highlights below their glyphs, and a text used as a mask.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/FontCharacter.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/NodeRenderCache.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticText.h"
#include "memory/SystemMalloc.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderSurface.h"
#include "render/software/TransformRecord.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tools/swfgen/SwfTextWriter.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

using namespace SwfGen;
using display_testing::DisplayTreeTest;

constexpr int32_t kTextAa = 4;
constexpr uint16_t kTextFontId = 5;
// At 400 twips (20 pixels) a glyph 1024 units (one em) wide is 20 pixels wide.
constexpr uint16_t kTextHeight = 400;
constexpr int32_t kBaselineTwips = 500;  // pixel row 25

// One square glyph 'A' (index 0): 1024 units wide, 700 high above the
// baseline; ascent 800, descent 200.
FontDefinition squareGlyphFont() {
    FontDefinition font;
    font.id = kTextFontId;
    font.name = "Square";
    font.ascent = 800;
    font.descent = 200;
    GlyphContour box{0, 0, {{false, 0, 0, 1024, 0}, {false, 0, 0, 1024, -700}, {false, 0, 0, 0, -700},
                            {false, 0, 0, 0, 0}}};
    font.glyphs.push_back({'A', 1024, {0, 1024, -700, 0}, {box}});
    return font;
}

// Reads a font tag (header included) into the movie as the tag reader would.
void readFontTag(ScriptPlayer* movie, const FontDefinition& font, FontTag tag) {
    SwfBuffer out;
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

TextDefinition oneGlyphText(uint32_t argb, int glyphBits = 0) {
    TextDefinition text;
    text.glyphBits = glyphBits;
    StaticTextRecord record;
    record.fontId = kTextFontId;
    record.height = kTextHeight;
    record.argb = argb;
    record.x = 40;
    record.y = kBaselineTwips;
    record.glyphs = {{0, 1024}};
    text.records = {record};
    return text;
}

class StaticTextDrawTest : public DisplayTreeTest {
protected:
    struct TextScene {
        TextScene(CorePlayer& player, DisplayList& list, FontTag fontTag = FontTag::DefineFont2)
            : list(list), content(contentOfVersion(player, 10, true)) {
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
            SObject* node = list.placeObject(list.root(), placeOf(c, int32_t(count + 1)));
            node->setRenderSurface(surface.get());
            node->setThread(content);
            nodes[count++] = node;
            return node;
        }
        SObject* placeText(const TextDefinition& text, TextTag tag) {
            return place(uint16_t(10 + count), SCharacter::kStaticText, uint16_t(tag), textRecordsBody(text, tag));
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
};

TEST(StaticTextScaleTest, GlyphScaleByPlayerVersion) {
    MATRIX m;
    StaticText::glyphScale(20480, 20480, true, m);
    EXPECT_TRUE(m.isFloat);
    EXPECT_EQ(m.a.real, 1.0f);
    StaticText::glyphScale(20480, 20480, false, m);
    EXPECT_FALSE(m.isFloat);
    EXPECT_EQ(m.a.fixed, 3 * 20480) << "65536 / 20480 truncates to 3";
    EXPECT_EQ(m.d.fixed, 3 * 20480);
}

TEST_F(StaticTextDrawTest, RecordColoursDrawTheGlyphs) {
    const struct {
        TextTag tag;
        uint32_t argb;
        uint32_t expected;
    } cases[] = {
        {TextTag::DefineText, 0x80FF0000, 0xFF0000},   // no alpha in the tag: opaque
        {TextTag::DefineText2, 0xFFFF0000, 0xFF0000},
        {TextTag::DefineText2, 0x80FF0000, 0xFF7F7F},  // translucent over white
    };
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list);
            SObject* text = scene.placeText(oneGlyphText(c.argb), c.tag);
            scene.paint({text});
            EXPECT_FALSE(player.contentError());
            EXPECT_EQ(scene.pixel(10, 20), c.expected) << "inside the glyph, tag " << int(c.tag);
            EXPECT_EQ(scene.pixel(30, 20), 0xFFFFFFu) << "right of the glyph";
            EXPECT_EQ(scene.pixel(10, 8), 0xFFFFFFu) << "above the glyph";
        });
    }
}

TEST_F(StaticTextDrawTest, FieldWidthsAbove32EndDrawingWithAContentError) {
    for (int bits : {32, 33}) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list);
            TextDefinition text = oneGlyphText(0xFF0000FF, bits);
            if (bits > 32)
                text.records[0].glyphs.clear();  // the writer cannot write 33-bit fields
            SObject* node = scene.placeText(text, TextTag::DefineText2);
            scene.paint({node});
            EXPECT_EQ(player.contentError(), bits > 32) << bits;
            EXPECT_EQ(scene.pixel(10, 20), bits > 32 ? 0xFFFFFFu : 0x0000FFu) << bits;
        });
    }
}

TEST_F(StaticTextDrawTest, ASelectedGlyphsHighlightLiesBelowIt) {
    const struct {
        FontTag font;
        uint32_t belowBaseline;
    } cases[] = {{FontTag::DefineFont2, 0x00FF00}, {FontTag::DefineFont, 0xFFFFFF}};
    for (const auto& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextScene scene(player, list, c.font);
            SObject* text = scene.placeText(oneGlyphText(0xFF0000FF), TextTag::DefineText2);
            TextSelection& selection = text->ensureTextSelection();
            selection.colour = 0xFF00FF00;
            selection.selected = {1};
            selection.selectedCount = 1;
            scene.paint({text});
            EXPECT_EQ(scene.pixel(10, 20), 0x0000FFu) << "the glyph over its highlight";
            EXPECT_EQ(scene.pixel(10, 27), c.belowBaseline) << "a font without layout has no advance box";
        });
    }
}

TEST_F(StaticTextDrawTest, AStaticTextMaskClipsByItsGlyphs) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextScene scene(player, list);
        SObject* mask = scene.placeText(oneGlyphText(0xFF0000FF), TextTag::DefineText2);
        SObject* square = scene.place(40, SCharacter::kShape, 32,
                                      display_testing::filledRectShape(0, 0, 900, 600, FillStyle::solid(0xFFFF0000)));
        scene.paint({square}, mask);
        for (RColor* c = mask->renderCache()->edges.colours; c != nullptr; c = c->chainNext)
            EXPECT_EQ(c->fillType(), FillType::Clip) << "a mask makes no text colours";
        EXPECT_EQ(scene.pixel(10, 20), 0xFF0000u) << "inside a glyph";
        EXPECT_EQ(scene.pixel(40, 20), 0xFFFFFFu) << "inside the square, outside the glyphs";
        EXPECT_FALSE(player.contentError());
    });
}

}  // namespace
