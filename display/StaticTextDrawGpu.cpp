#include <memory>
#include <string>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/DisplayList.h"
#include "display/GpuSoftwarePaint.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticText.h"
#include "display/StaticTextGpu.h"
#include "display/StaticTextRecords.h"
#include "display/TextSelection.h"
#include "player/CorePlayer.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/shape/GPUShapeLists.h"
#include "render/gpu/shape/GpuShapeRecords.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/TextRenderState.h"

namespace {

// Glyph outlines use fill style 1 of a one-entry table and the even-odd
// rule, as the software renderer reads them.
constexpr int32_t kGlyphFillStyles = 1;

void failGpuText(ScriptPlayer& movie, uint16_t textId, const char* why) {
    if (CorePlayer* player = movie.player())
        player->setContentError(movie.url(), "the text of character " + std::to_string(textId) + ": " + why);
}

bool gpuTextFailed(ScriptPlayer& movie) {
    return movie.player() != nullptr && movie.player()->contentError();
}

// The font's cached geometry of the glyph whose outline starts at `start`,
// read and cached when missing; null for an empty outline (which is not
// kept) or one the cache refused.
GPUShapeList* glyphGeometry(GLRenderInterface& ri, FontCharacter& font, int64_t start) {
    const auto key = int32_t(start);
    if (GpuGeometry* cached = font.findGlyphGeometry(key))
        return static_cast<GPUShapeList*>(cached);
    SwfStreamParser stream;
    stream.attach(font.data(), key, font.dataLength());
    bool ended = false;
    std::unique_ptr<GPUShape> shape =
        parseGpuShapeRecords(ri.shapeBuilder(), stream, kGlyphFillStyles, 0, true, 0, ended);
    if (shape == nullptr || shape->isEmpty())
        return nullptr;
    auto list = std::make_unique<GPUShapeList>();
    list->append(std::move(shape));
    GPUShapeList* kept = list.get();
    return font.addGlyphGeometry(ri.cacheList(), key, list.release()) ? kept : nullptr;
}

// The advanced glyph renderer's runs of one static text, drawn through the
// glyph atlas: the text asks for advanced anti-aliasing, content of SWF 6
// or later, neither the node nor an ancestor a mask, not drawn into a
// mask, and a text matrix of positive scales without skew. Only grey runs
// (one coverage per pixel) fit the atlas's pages.
class AtlasGlyphRuns {
public:
    AtlasGlyphRuns(SObject& node, GLRenderInterface& ri, const StaticTextRecords& records, const MATRIX& matrix)
        : m_node(node), m_ri(ri) {
        ScriptPlayer& movie = *node.character()->movie();
        CorePlayer* player = movie.player();
        DisplayList* list = node.getDisplayList();
        GpuSoftwarePaint* paint = list != nullptr ? list->gpuSoftwarePaint() : nullptr;
        if (player == nullptr || paint == nullptr || ri.isDrawingMask() || movie.getSwfVersion() < 6 ||
            !usesAdvancedGlyphs(node))
            return;
        for (const SObject* n = &node; n != nullptr; n = n->parent()) {
            if (n->hasFlag(SObject::kIsMask) || n->aux().clipDepth != 0)
                return;
        }
        int32_t scale[2];
        int32_t rotation;
        bool skewed = false;
        records.combinedMatrix().decompose(scale, rotation, &skewed);
        NodeRenderCache* cache = skewed || scale[0] <= 0 || scale[1] <= 0 ? nullptr : node.ensureRenderCache();
        m_rasterizer = cache != nullptr ? paint->glyphRunRasterizer(ri) : nullptr;
        if (m_rasterizer == nullptr)
            return;
        cache->edges.renderTarget = m_rasterizer;
        m_state.init(GlyphEngine::get(player), &node, nullptr, records.combinedMatrix(), matrix, &cache->edges);
        m_fill = m_state.prepare(false, true, false);
    }
    ~AtlasGlyphRuns() {
        if (m_fill != nullptr && m_fill->glyphRuns() != nullptr) {
            GlyphAtlas& atlas = m_ri.glyphAtlas();
            m_fill->glyphRuns()->drawGpu(atlas);
            m_fill->glyphRuns()->clear();
            m_ri.setGlyphBlend(m_blends, 1);
            atlas.flush(m_ri);
        }
        if (m_rasterizer != nullptr) {
            m_node.freeRenderCache();
            m_rasterizer->setup(nullptr, nullptr, 0);
        }
    }
    AtlasGlyphRuns(const AtlasGlyphRuns&) = delete;
    AtlasGlyphRuns& operator=(const AtlasGlyphRuns&) = delete;

    // The glyph queued for the atlas; false when it is drawn as an outline
    // (too large, a font without codes, no glyph fill). A code outside the
    // font sets *failed.
    bool queue(const StaticTextRecords& records, const GpuDrawState& state, bool* failed) {
        if (m_fill == nullptr || double(records.height()) * m_state.scaleY > kMaxAdvancedGlyphTwips)
            return false;
        FontCharacter& font = *records.font();
        if (font.tagCode() == FontCharacter::kDefineFont && font.infoTagCode() == 0)
            return false;
        uint16_t code;
        if (!font.glyphCode(records.glyphIndex(), &code)) {
            *failed = true;
            return false;
        }
        m_blends = state.blendStack;
        renderGlyph(m_state, font, code, applyColorTransformToPixel(records.colour(), state.colorTransform),
                    records.height(), records.x(), records.y());
        return true;
    }

private:
    SObject& m_node;
    GLRenderInterface& m_ri;
    Rasterizer* m_rasterizer = nullptr;
    TextRenderState m_state;
    RColor* m_fill = nullptr;
    const BlendModeStack* m_blends = nullptr;
};

}  // namespace

void StaticText::drawGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state) {
    ScriptPlayer& movie = *node.character()->movie();
    const uint16_t textId = node.character()->id();
    if (movie.parser().data() == nullptr)
        return;
    StaticTextRecords records(movie, *node.character(), swf8OrLater(node));
    if (!records.begin(state.matrix)) {
        failGpuText(movie, textId, records.error());
        return;
    }
    const TextSelection* selection = node.textSelection();
    if (selection != nullptr && selection->selectedCount <= 0)
        selection = nullptr;
    SolidColorFill fill;
    bool coloured = false;
    GpuDrawState glyphState = state;
    AtlasGlyphRuns atlasRuns(node, ri, records, state.matrix);
    while (!gpuTextFailed(movie)) {
        switch (records.next()) {
            case StaticTextRecords::Step::kRecord:
                if (records.recordHasColour()) {
                    fill.setColour(records.colour());
                    coloured = true;
                }
                break;
            case StaticTextRecords::Step::kGlyph: {
                if (!records.glyphInFont())
                    break;  // skipped, though the pen still moves
                FontCharacter& font = *records.font();
                records.glyphMatrix(glyphState.matrix);
                const auto number = size_t(records.glyphNumber());
                SRECT box;
                if (selection != nullptr && number < selection->selected.size() &&
                    selection->selected[number] != 0 && glyphAdvanceBox(&font, records.glyphIndex(), box)) {
                    box.inset(-kHighlightMargin);
                    SolidColorFill highlight;
                    highlight.setColour(selection->colour);
                    GpuDrawState boxState = glyphState;
                    boxState.colorTransform = GpuColorTransform{};
                    if (ri.setupFill(boxState, nullptr, 0, highlight, nullptr, 1, nullptr))
                        ri.fillRect(float(box.xmin), float(box.ymin), float(box.xmax), float(box.ymax));
                }
                if (!coloured)
                    break;  // no record gave the text a colour yet
                const int64_t start = font.glyphOutlineStart(records.glyphIndex());
                if (start < 0) {
                    failGpuText(movie, textId, "a glyph offset lies outside its font");
                    return;
                }
                bool failed = false;
                if (atlasRuns.queue(records, state, &failed))
                    break;
                if (failed) {
                    failGpuText(movie, textId, "a glyph's code lies outside its font");
                    return;
                }
                if (GPUShapeList* geometry = glyphGeometry(ri, font, start))
                    geometry->first()->draw(ri, glyphState, nullptr, &fill);
                break;
            }
            case StaticTextRecords::Step::kEnd:
                return;
            case StaticTextRecords::Step::kError:
                failGpuText(movie, textId, records.error());
                return;
        }
    }
}
