#include <algorithm>
#include <string>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectDraw.h"
#include "display/StaticText.h"
#include "display/TextSelection.h"
#include "display/edges/RectEdges.h"
#include "display/edges/ShapeEdges.h"
#include "player/CorePlayer.h"
#include "render/software/RColor.h"
#include "render/software/TransformRecord.h"

namespace {

constexpr uint16_t kTagDefineText2 = 33;
// The flags of a text record; 0 ends the text.
constexpr uint8_t kRecordHasFont = 0x08;
constexpr uint8_t kRecordHasColour = 0x04;
constexpr uint8_t kRecordHasY = 0x02;
constexpr uint8_t kRecordHasX = 0x01;
constexpr int kMaxFieldBits = 32;
// The highlight reaches past a glyph's advance box on every side.
constexpr int32_t kHighlightMargin = 32;

// The glyph outlines' reader: they have no bitmap fills; a malformed one is
// the text's content error.
class TextGlyphContent final : public ShapeContent {
public:
    TextGlyphContent(ScriptPlayer& movie, uint16_t textId) : m_movie(movie), m_textId(textId) {}
    int32_t swfVersion() const override { return m_movie.getSwfVersion(); }
    void setContentError() override { fail("a glyph outline of its font is malformed"); }
    SBitmapCore* bitmapCore(uint16_t) const override { return nullptr; }

    void fail(const char* why) {
        if (CorePlayer* player = m_movie.player())
            player->setContentError(m_movie.url(), "the text of character " + std::to_string(m_textId) + ": " + why);
    }
    bool failed() const { return m_movie.player() && m_movie.player()->contentError(); }

private:
    ScriptPlayer& m_movie;
    const uint16_t m_textId;
};

// Reads the records and adds their glyphs to the node's edges.
class TextRecordDrawer {
public:
    TextRecordDrawer(SObject& node, const TransformRecord& state, const Scale9Transform* scale9,
                     NodeEdges& edges, TextGlyphContent& content)
        : m_node(node), m_state(state), m_scale9(scale9), m_edges(edges), m_content(content) {}

    void run(SwfStreamParser& in, int32_t end, uint16_t tagCode);

private:
    bool readRecordGlyphs(SwfStreamParser& in, int32_t end);
    void drawGlyph(uint32_t index);
    void drawHighlight(uint32_t index);

    SObject& m_node;
    const TransformRecord& m_state;
    const Scale9Transform* m_scale9;
    NodeEdges& m_edges;
    TextGlyphContent& m_content;
    MATRIX m_combined{};
    FontCharacter* m_font = nullptr;
    MATRIX m_scale{};
    int32_t m_x = 0;
    int32_t m_y = 0;
    int m_glyphBits = 0;
    int m_advanceBits = 0;
    RColor* m_fill = nullptr;
    RColor* m_clip = nullptr;
    RColor* m_highlight = nullptr;
    const TextSelection* m_selection = nullptr;
    size_t m_selectionIndex = 0;
    uint32_t m_colourCounter = 0;
    bool m_stopped = false;
};

void TextRecordDrawer::run(SwfStreamParser& in, int32_t end, uint16_t tagCode) {
    ScriptPlayer* movie = m_node.character()->movie();
    const bool swf8OrLater = movie->player() ? movie->player()->isSwf8OrLater() : movie->getSwfVersion() >= 8;
    MATRIX textMatrix;
    in.getMatrix(textMatrix);
    m_glyphBits = in.getUI8();
    m_advanceBits = in.getUI8();
    if (in.overrun || m_glyphBits > kMaxFieldBits || m_advanceBits > kMaxFieldBits) {
        m_content.fail("its glyph or advance bits are above 32");
        return;
    }
    MATRIX drawing = m_state.matrix;
    MATRIX::concat(textMatrix, drawing, m_combined);
    if (m_edges.clipDepth != 0)
        m_clip = clipColour(m_edges);
    const TextSelection* selection = m_node.textSelection();
    if (selection != nullptr && selection->selectedCount > 0) {
        m_selection = selection;
        m_highlight = makeSolidColour(m_node, selection->colour, nullptr, m_colourCounter);
        if (m_highlight == nullptr)
            return;
    }
    const bool withAlpha = tagCode == kTagDefineText2;
    m_scale.setFixedScale(0, 0);
    while (!m_stopped && !m_content.failed()) {
        const uint8_t flags = in.getUI8();
        if (in.overrun || flags == 0)
            break;
        const uint16_t fontId = flags & kRecordHasFont ? in.getUI16() : 0;
        if (flags & kRecordHasColour) {
            const uint8_t red = in.getUI8(), green = in.getUI8(), blue = in.getUI8();
            const uint8_t alpha = withAlpha ? in.getUI8() : 255;
            if (m_clip == nullptr) {
                const uint32_t argb = uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
                m_fill = makeSolidColour(m_node, argb, &m_state, m_colourCounter);
                if (m_fill == nullptr)
                    return;
            }
        }
        if (flags & kRecordHasX)
            m_x = in.getSI16();
        if (flags & kRecordHasY)
            m_y = in.getSI16();
        if (flags & kRecordHasFont) {
            FontCharacter* font = movie->fonts().findById(fontId);
            m_font = font;
            const int32_t em = font != nullptr ? font->emSize() : 1024;
            StaticText::glyphScale(em, in.getUI16(), swf8OrLater, m_scale);
        }
        if (in.overrun || !readRecordGlyphs(in, end))
            break;
    }
    if (in.overrun)
        m_content.fail("its records run past its data");
}

bool TextRecordDrawer::readRecordGlyphs(SwfStreamParser& in, int32_t end) {
    const int32_t count = in.getUI8();
    const int64_t bits = int64_t(count) * (m_glyphBits + m_advanceBits);
    if (in.overrun || in.position + (bits + 7) / 8 > end) {
        m_content.fail("its glyph entries run past its data");
        return false;
    }
    in.initBits();
    for (int32_t i = 0; i < count && !m_stopped; i++) {
        const uint32_t index = in.getBits(m_glyphBits);
        const int32_t advance = in.getSBits(m_advanceBits);
        drawGlyph(index);
        m_x += advance;
    }
    in.returnUnusedBitBytes();
    return !m_stopped;
}

void TextRecordDrawer::drawGlyph(uint32_t index) {
    // Each selection byte belongs to one glyph entry, drawn or not.
    const bool selected = m_selection != nullptr && m_selectionIndex < m_selection->selected.size() &&
                          m_selection->selected[m_selectionIndex++] != 0;
    if (m_font == nullptr || (m_font->glyphCount() != 0 && index >= m_font->glyphCount()))
        return;
    if (selected && m_font->hasLayout())
        drawHighlight(index);
    RColor* fill = m_clip != nullptr ? m_clip : m_fill;
    if (fill == nullptr)
        return;  // no record gave the text a colour yet
    const int64_t start = m_font->glyphOutlineStart(index);
    if (start < 0) {
        m_content.fail("a glyph offset lies outside its font");
        m_stopped = true;
        return;
    }
    MATRIX placed = m_scale;
    placed.tx = m_x;
    placed.ty = m_y;
    MATRIX glyphMatrix;
    MATRIX::concat(placed, m_combined, glyphMatrix);
    ShapeParser parser(m_content, m_font->data(), int32_t(start), m_font->dataLength(), glyphMatrix);
    parser.setScale9(m_scale9);
    parser.useGlyphFill(fill);
    if (!buildShapeEdges(m_edges, parser, false, true)) {
        m_content.setContentError();
        m_stopped = true;
    }
}

void TextRecordDrawer::drawHighlight(uint32_t index) {
    SRECT box{0, m_font->advance(uint16_t(index)), -m_font->ascent(), m_font->descent()};
    box.inset(-kHighlightMargin);
    MATRIX placed = m_scale;
    placed.tx = m_x;
    placed.ty = m_y;
    MATRIX glyphMatrix;
    MATRIX::concat(placed, m_combined, glyphMatrix);
    makeRectEdges(box, glyphMatrix, m_highlight, m_edges.player(), &m_edges.edges);
}

}  // namespace

void StaticText::glyphScale(int32_t em, int32_t height, bool swf8OrLater, MATRIX& matrix) {
    if (swf8OrLater) {
        const float scale = float(height) * (1.0f / float(em));
        matrix.setFloatScale(scale, scale);
    } else {
        const int32_t scale = (65536 / em) * height;
        matrix.setFixedScale(scale, scale);
    }
}

void StaticText::draw(SObject& node, const TransformRecord& state, const Scale9Transform* scale9, bool forHitTest,
                      uint16_t clipDepth) {
    SCharacter* character = node.character();
    ScriptPlayer* movie = character->movie();
    NodeRenderCache* cache = node.ensureRenderCache();
    if (cache == nullptr || movie->parser().data() == nullptr)
        return;
    NodeEdges& edges = cache->edges;
    edges.renderTarget = forHitTest ? nullptr : node.getRenderTarget();
    edges.clipDepth = clipDepth;
    const int32_t end = int32_t(std::min<int64_t>(int64_t(character->dataPosition()) + character->dataLength(),
                                                  movie->parser().bufferLength()));
    SwfStreamParser in;
    in.attachShared(movie->parser(), character->dataPosition(), end);
    TextGlyphContent content(*movie, character->id());
    TextRecordDrawer(node, state, scale9, edges, content).run(in, end, character->tagCode());
}
