#include "tests/text/field/draw/TextDrawScene.h"

#include <gtest/gtest.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "render/software/RenderHost.h"
#include "render/software/TransformRecord.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"
#include "tools/swfgen/SwfBuffer.h"

namespace text_testing {

std::vector<uint8_t> editTextRecord(const EditTextSpec& spec) {
    SwfGen::SwfBuffer b;
    b.ui16(spec.flags);
    if (spec.cutAfterFlags)
        return b.bytes();
    if (spec.flags & kEditHasFont) {
        b.ui16(spec.fontId);
        b.ui16(spec.height);
    }
    if (spec.flags & kEditHasTextColor)
        b.rgba(spec.argb);
    if (spec.flags & kEditHasLayout) {
        b.ui8(spec.align);
        b.ui16(0);
        b.ui16(0);
        b.si16(0);
        b.si16(0);
    }
    b.string("");  // no variable
    if (spec.flags & kEditHasText)
        b.string(spec.text);
    return b.bytes();
}

SwfGen::FontDefinition squareFont(const std::u16string& codes, const char* name) {
    constexpr int32_t kHalfEm = 10240;
    SwfGen::FontDefinition font;
    font.name = name;
    font.ascent = 16384;
    font.descent = 4096;
    for (char16_t code : codes) {
        SwfGen::FontGlyph glyph{uint16_t(code), kHalfEm, {0, kHalfEm, -kHalfEm, 0}, {}};
        if (code != u' ') {
            SwfGen::GlyphContour square;
            square.startX = 0;
            square.startY = -kHalfEm;
            square.segments = {{false, 0, 0, kHalfEm, -kHalfEm},
                               {false, 0, 0, kHalfEm, 0},
                               {false, 0, 0, 0, 0},
                               {false, 0, 0, 0, -kHalfEm}};
            glyph.contours.push_back(square);
        }
        font.glyphs.push_back(glyph);
    }
    return font;
}

TextDrawScene::TextDrawScene(CorePlayer& player, DisplayList& list, int version, int32_t width,
                             int32_t height)
    : m_list(list), m_movie(ScriptPlayer::create(&player)), m_canvas(width, height, kCanvasFormat8888) {
    m_movie->setSwfVersion(version);
    m_movie->setScriptVersion3(true);
    m_surface.reset(new RenderSurface(list.renderHost(), nullptr, nullptr));
    m_surface->setAntialiasFactor(kTextDrawAa);
}

TextDrawScene::~TextDrawScene() {
    for (int i = 0; i < m_count; i++) {
        if (RichEdit* field = m_nodes[i]->editText())
            field->releaseRenderCaches();
        m_nodes[i]->freeRenderCache();
        m_nodes[i]->setRenderSurface(nullptr);
    }
}

void TextDrawScene::defineFont(const std::vector<uint8_t>& tag, const char* name) {
    ASSERT_NE(text_testing::defineFont(m_movie, tag, name), nullptr) << name;
}

SCharacter* TextDrawScene::defineEditText(uint16_t id, const EditTextSpec& spec) {
    const std::vector<uint8_t> record = editTextRecord(spec);
    SCharacter* c = m_movie->createCharacter(id);
    c->setKind(SCharacter::kEditText);
    c->setTagCode(37);
    c->bounds = spec.bounds;
    c->edgeBounds = spec.bounds;
    c->setData(int32_t(m_bytes.size()), int32_t(record.size()), 0);
    m_bytes.insert(m_bytes.end(), record.begin(), record.end());
    m_movie->parser().attach(m_bytes.data(), 0, int32_t(m_bytes.size()));
    return c;
}

SObject* TextDrawScene::place(SCharacter* character, int32_t depth, int32_t x, int32_t y) {
    PlaceInfo info;
    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix;
    info.character = character;
    info.depth = depth;
    info.matrix.setTranslation(x, y, MatrixForm::Float);
    SObject* node = m_list.placeObject(m_list.root(), info);
    node->setRenderSurface(m_surface.get());
    node->setThread(m_movie);
    EXPECT_LT(m_count, kMaxNodes);
    m_nodes[m_count++] = node;
    return node;
}

RichEdit* TextDrawScene::field(SObject* node) {
    return RichEdit::forNode(node);
}

void TextDrawScene::paint(const std::vector<SObject*>& nodes, uint32_t background) {
    ASSERT_TRUE(m_canvas.lock(nullptr, 0));
    Rasterizer& rasterizer = m_surface->rasterizer;
    rasterizer.setup(&m_canvas, nullptr, kTextDrawAa);
    rasterizer.resetEdges();
    rasterizer.beginPaint(background & 0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
    for (SObject* node : nodes) {
        // Twips of the stage to sub-pixels of the canvas.
        TransformRecord state(MatrixForm::Float);
        MATRIX device;
        device.setIdentity(MatrixForm::Float);
        device.setA(double(kTextDrawAa) / 20);
        device.setD(double(kTextDrawAa) / 20);
        TransformRecord::concat(state, state, device, nullptr);
        TransformRecord::concat(state, state, node->matrix(), nullptr);
        node->renderEditText(rasterizer, state);
    }
    rasterizer.finish();
    m_canvas.unlock(0);
}

}  // namespace text_testing
