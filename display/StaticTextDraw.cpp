#include <algorithm>
#include <memory>
#include <string>

#include "content/FontCharacter.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectDraw.h"
#include "display/StaticText.h"
#include "display/StaticTextPlacedImages.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/StaticTextRecords.h"
#include "display/TextSelection.h"
#include "display/edges/OutlineEdges.h"
#include "display/edges/RectEdges.h"
#include "display/edges/ShapeEdges.h"
#include "player/CorePlayer.h"
#include "render/software/Canvas.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "text/field/device/GlyphImageFill.h"
#include "render/software/TransformRecord.h"
#include "text/field/glyph/GlyphCache.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/TextRenderState.h"

namespace {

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

// Adds the glyphs of the records to the node's edges.
class TextRecordDrawer {
public:
    TextRecordDrawer(SObject& node, const TransformRecord& state, const Scale9Transform* scale9,
                     NodeEdges& edges, TextGlyphContent& content)
        : m_node(node), m_state(state), m_scale9(scale9), m_edges(edges), m_content(content) {}

    void run(StaticTextRecords& records);

private:
    void drawRecords(StaticTextRecords& records);
    // The records' steps from the first; `ended` when they reached their end.
    void drawSteps(StaticTextRecords& records, const TextSelection* selection, bool& ended);
    // False when drawing must stop.
    bool drawGlyph(const StaticTextRecords& records, bool selected);

    // False when the glyph must be filled from its outline.
    bool drawGlyphImage(FontCharacter& font, uint16_t glyph, int64_t start, const MATRIX& glyphMatrix);
    // Queues a glyph image at its pixel in the text's image list, made with
    // the first; false when the list cannot take it.
    bool queueImage(GlyphImage& image, int64_t pixelX, int64_t pixelY);
    // The image list's rectangle: the pixels its images cover.
    void finishImages();
    // The text's glyph image list at the order key, made on the first image.
    void makeImageList(uint32_t orderKey);

    // What the images of this drawing are chosen by (besides the fonts).
    StaticTextPlacedImages::Source placedSource() const;
    // Queues the images the node kept from its last drawing when that
    // drawing may be used again; false when the records must be drawn.
    bool queuePlacedImages();
    // Starts keeping this drawing's images on the node when every glyph may
    // come from the image cache (no mask, selection, scale-9 grid or
    // advanced glyphs, a canvas to draw into).
    void startKeeping();
    // Ends keeping: the images are kept when every glyph shown was a cached
    // image and the records ended well.
    void finishKeeping(bool ended);

    // Whether the text goes to the advanced glyph renderer: the node asks
    // for it, content of SWF 6 or later, drawn into a canvas, neither the
    // node nor an ancestor a mask, no scale-9 grid, and a text matrix of
    // positive scales without skew. Prepares its glyph fill.
    bool prepareAdvanced(const StaticTextRecords& records);
    // The glyph queued in the advanced renderer; false when it is too large
    // for it or its font has no codes (drawn as an outline). A code outside the font is the content
    // error (drawing stops).
    bool drawAdvancedGlyph(const StaticTextRecords& records, bool* failed);

    SObject& m_node;
    const TransformRecord& m_state;
    const Scale9Transform* m_scale9;
    NodeEdges& m_edges;
    TextGlyphContent& m_content;
    uint32_t m_colour = 0;  // the current record's, as written
    RColor* m_fill = nullptr;
    RColor* m_clip = nullptr;
    RColor* m_highlight = nullptr;
    uint32_t m_colourCounter = 0;
    TextRenderState m_advanced;
    bool m_useAdvanced = false;
    // The small upright glyphs' images, composited together as one glyph
    // fill over the pixels they cover.
    RColor* m_images = nullptr;
    GlyphEngine* m_engine = nullptr;  // the image cache's, found with the first image
    // The images placed so far (held by the list), started over with the
    // engine's finding.
    GlyphImageFill::RecentImages* m_recentImages = nullptr;
    // Where the image being placed came from.
    GlyphImageFill::Origin m_placing;
    // The node's record of this drawing's images, while it may be kept.
    StaticTextPlacedImages* m_keeping = nullptr;
    int64_t m_imageLeft = 0, m_imageTop = 0, m_imageRight = 0, m_imageBottom = 0;
};

void TextRecordDrawer::run(StaticTextRecords& records) {
    drawRecords(records);
    finishImages();
}

void TextRecordDrawer::drawRecords(StaticTextRecords& records) {
    if (!records.begin(m_state.matrix)) {
        m_content.fail(records.error());
        return;
    }
    if (m_edges.clipDepth != 0)
        m_clip = clipColour(m_edges);
    const TextSelection* selection = m_node.textSelection();
    if (selection != nullptr && selection->selectedCount > 0) {
        m_highlight = makeSolidColour(m_node, selection->colour, nullptr, m_colourCounter);
        if (m_highlight == nullptr)
            return;
    } else {
        selection = nullptr;
    }
    // Above the highlight.
    m_useAdvanced = prepareAdvanced(records);
    const bool keepable = m_clip == nullptr && selection == nullptr && !m_useAdvanced && m_scale9 == nullptr &&
                          m_edges.edges == nullptr && m_edges.colours == nullptr;
    if (keepable) {
        if (queuePlacedImages())
            return;
        startKeeping();
    }
    bool ended = false;
    drawSteps(records, selection, ended);
    finishKeeping(ended);
}

void TextRecordDrawer::drawSteps(StaticTextRecords& records, const TextSelection* selection, bool& ended) {
    while (!m_content.failed()) {
        switch (records.next()) {
            case StaticTextRecords::Step::kRecord:
                if (m_keeping != nullptr && records.recordHasFont())
                    m_keeping->addFont(records.fontId(), records.font());
                // Masks draw every glyph with the clip colour.
                if (records.recordHasColour() && m_clip == nullptr) {
                    m_colour = records.colour();
                    m_fill = makeSolidColour(m_node, m_colour, &m_state, m_colourCounter);
                    if (m_fill == nullptr)
                        return;
                }
                break;
            case StaticTextRecords::Step::kGlyph: {
                const size_t number = size_t(records.glyphNumber());
                const bool selected =
                    selection != nullptr && number < selection->selected.size() && selection->selected[number] != 0;
                if (!drawGlyph(records, selected))
                    return;
                break;
            }
            case StaticTextRecords::Step::kEnd:
                ended = true;
                return;
            case StaticTextRecords::Step::kError:
                m_content.fail(records.error());
                return;
        }
    }
}

bool TextRecordDrawer::drawGlyph(const StaticTextRecords& records, bool selected) {
    if (!records.glyphInFont())
        return true;  // skipped, though the pen still moves
    FontCharacter* font = records.font();
    MATRIX glyphMatrix;
    records.glyphMatrix(glyphMatrix);
    SRECT box;
    if (selected && StaticText::glyphAdvanceBox(font, records.glyphIndex(), box)) {
        box.inset(-StaticText::kHighlightMargin);
        makeRectEdges(box, glyphMatrix, m_highlight, m_edges.player(), &m_edges.edges);
    }
    RColor* fill = m_clip != nullptr ? m_clip : m_fill;
    if (fill == nullptr)
        return true;  // no record gave the text a colour yet
    const int64_t start = font->glyphOutlineStart(records.glyphIndex());
    if (start < 0) {
        m_content.fail("a glyph offset lies outside its font");
        return false;
    }
    if (m_useAdvanced) {
        bool failed = false;
        if (drawAdvancedGlyph(records, &failed))
            return true;
        if (failed)
            return false;
    }
    if (m_clip == nullptr && m_scale9 == nullptr && drawGlyphImage(*font, uint16_t(records.glyphIndex()), start, glyphMatrix))
        return true;
    // Drawn from its outline: the drawing is no list of images.
    if (m_keeping != nullptr) {
        m_keeping->forget();
        m_keeping = nullptr;
    }
    ShapeParser parser(m_content, font->data(), int32_t(start), font->dataLength(), glyphMatrix);
    parser.setScale9(m_scale9);
    parser.useGlyphFill(fill);
    if (!buildShapeEdges(m_edges, parser, false, true)) {
        m_content.setContentError();
        return false;
    }
    return true;
}

bool TextRecordDrawer::prepareAdvanced(const StaticTextRecords& records) {
    ScriptPlayer* movie = m_node.character()->movie();
    CorePlayer* player = movie->player();
    if (player == nullptr || m_clip != nullptr || m_scale9 != nullptr || m_edges.renderTarget == nullptr ||
        movie->getSwfVersion() < 6 || !usesAdvancedGlyphs(m_node))
        return false;
    for (const SObject* node = &m_node; node != nullptr; node = node->parent()) {
        if (node->hasFlag(SObject::kIsMask) || node->aux().clipDepth != 0)
            return false;
    }
    int32_t scale[2];
    int32_t rotation;
    bool skewed = false;
    records.combinedMatrix().decompose(scale, rotation, &skewed);
    if (skewed || scale[0] <= 0 || scale[1] <= 0)
        return false;
    m_advanced.init(GlyphEngine::get(player), &m_node, nullptr, records.combinedMatrix(), m_state.matrix, &m_edges);
    return m_advanced.prepare(false, false, false) != nullptr;
}

bool TextRecordDrawer::drawAdvancedGlyph(const StaticTextRecords& records, bool* failed) {
    if (double(records.height()) * m_advanced.scaleY > kMaxAdvancedGlyphTwips)
        return false;
    FontCharacter& font = *records.font();
    // A DefineFont without font information has no codes: outlines.
    if (font.tagCode() == FontCharacter::kDefineFont && font.infoTagCode() == 0)
        return false;
    uint16_t code;
    if (!font.glyphCode(records.glyphIndex(), &code)) {
        m_content.fail("a glyph's code lies outside its font");
        *failed = true;
        return false;
    }
    const ColorTransform* transform = m_state.colorTransform.hasTerms() ? &m_state.colorTransform : nullptr;
    renderGlyph(m_advanced, font, code, transformedTextColour(records.colour(), transform), records.height(),
                records.x(), records.y());
    return true;
}

// Filling every outline again each frame is what static text costs most:
// small upright glyphs are drawn from the glyph image cache, as text fields
// draw theirs, and composited together from one list rather than filled
// each as its own rectangle. Masks and scale-9 grids keep the outlines.
bool TextRecordDrawer::drawGlyphImage(FontCharacter& font, uint16_t glyph, int64_t start, const MATRIX& glyphMatrix) {
    const Rasterizer* target = m_edges.renderTarget;
    if (target == nullptr)
        return false;
    if (m_engine == nullptr) {
        CorePlayer* player = m_node.character()->movie()->player();
        if (player == nullptr)
            return false;
        m_engine = GlyphEngine::get(player);
        thread_local std::unique_ptr<GlyphImageFill::RecentImages> recent;
        if (recent == nullptr)
            recent = std::make_unique<GlyphImageFill::RecentImages>();
        m_recentImages = recent.get();
        m_recentImages->startOver();
    }
    // The callbacks capture one pointer each: no wrapper goes to the heap.
    const struct {
        TextRecordDrawer& drawer;
        FontCharacter& font;
        int64_t start;
    } glyphAt{*this, font, start};
    return GlyphImageFill::placeOutlineGlyph(
        *m_engine, m_edges, target->aa(), font, start, glyph, glyphMatrix, m_fill->colour.toArgb(),
        [&glyphAt](NodeEdges& outline, const MATRIX& atPhase) {
            const TextRecordDrawer& drawer = glyphAt.drawer;
            RColor* outlineFill =
                addSolidColour(outline, drawer.m_colour, &drawer.m_state.colorTransform, nullptr, 0);
            ShapeParser parser(drawer.m_content, glyphAt.font.data(), int32_t(glyphAt.start),
                               glyphAt.font.dataLength(), atPhase);
            parser.useGlyphFill(outlineFill);
            return buildShapeEdges(outline, parser, false, true);
        },
        [this](GlyphImage& image, int64_t pixelX, int64_t pixelY) { return queueImage(image, pixelX, pixelY); },
        m_recentImages, &m_placing);
}

// The list keeps columns and rows in 16 bits; glyphs further out are filled
// from their outlines.
constexpr int64_t kImageListReach = 16383;
constexpr int32_t kFirstImageRuns = 256;

bool TextRecordDrawer::queueImage(GlyphImage& image, int64_t pixelX, int64_t pixelY) {
    const int64_t left = pixelX + int32_t(image.extraWords[0]);
    const int64_t top = pixelY + int32_t(image.extraWords[1]);
    const int64_t right = left + image.width, bottom = top + image.height;
    if (std::min(left, top) < -kImageListReach || std::max(right, bottom) > kImageListReach)
        return false;
    if (m_images == nullptr) {
        makeImageList(m_edges.colours != nullptr ? m_edges.colours->orderKey + 1 : 0);
        // Later fills stack above the images.
        m_colourCounter = std::max(m_colourCounter, m_images->orderKey + 1);
        m_imageLeft = left, m_imageTop = top, m_imageRight = right, m_imageBottom = bottom;
    }
    if (m_keeping != nullptr) {
        if (m_placing.entry != nullptr) {
            m_keeping->addImage(image, m_placing.repeated ? nullptr : m_placing.entry, int32_t(left), int32_t(top));
        } else {
            m_keeping->forget();  // an image the cache did not take lives only as long as this drawing
            m_keeping = nullptr;
        }
    }
    GlyphRun run;
    run.x0 = int32_t(left);
    run.x1 = int32_t(right);
    run.y0 = int32_t(top);
    run.y1 = int32_t(bottom);
    run.image = &image;
    run.imageState = 1;
    m_images->glyphRuns()->append(run, 0);
    m_imageLeft = std::min(m_imageLeft, left);
    m_imageTop = std::min(m_imageTop, top);
    m_imageRight = std::max(m_imageRight, right);
    m_imageBottom = std::max(m_imageBottom, bottom);
    return true;
}

void TextRecordDrawer::makeImageList(uint32_t orderKey) {
    Rasterizer* target = m_edges.renderTarget;
    auto* fill = new RColor();
    fill->setFillType(FillType::GreyGlyphs);
    // A text's glyphs come by the hundred: fewer regrowths.
    fill->glyphRuns()->reserve(kFirstImageRuns);
    fill->orderKey = orderKey;
    fill->chainNext = m_edges.colours;
    m_edges.colours = fill;
    fill->buildCache(target);
    m_images = fill;
}

StaticTextPlacedImages::Source TextRecordDrawer::placedSource() const {
    ScriptPlayer* movie = m_node.character()->movie();
    StaticTextPlacedImages::Source source;
    source.text = m_node.character();
    source.contentBytes = movie->parser().data();
    source.contentLength = movie->parser().bufferLength();
    source.matrix = m_state.matrix;
    source.colorTransform = m_state.colorTransform;
    source.aa = m_edges.renderTarget->aa();
    source.linearLight = m_edges.renderTarget->linearLight;
    source.swf8OrLater = StaticText::swf8OrLater(m_node);
    return source;
}

bool TextRecordDrawer::queuePlacedImages() {
    StaticTextPlacedImages* kept = m_node.placedImages();
    Rasterizer* target = m_edges.renderTarget;
    CorePlayer* player = m_node.character()->movie()->player();
    // After a content error the records draw nothing.
    if (kept == nullptr || target == nullptr || target->canvas() == nullptr || player == nullptr ||
        m_content.failed())
        return false;
    GlyphEngine* engine = GlyphEngine::get(player);
    GlyphCache* cache = engine->imageCache();
    int64_t dx = 0, dy = 0;
    if (cache == nullptr || !kept->matches(placedSource(), m_node.character()->movie()->fonts(), *cache, &dx, &dy))
        return false;
    // Moved out of the list's reach, some glyphs are filled from their outlines.
    m_imageLeft = kept->left() + dx, m_imageTop = kept->top() + dy;
    m_imageRight = kept->right() + dx, m_imageBottom = kept->bottom() + dy;
    if (std::min(m_imageLeft, m_imageTop) < -kImageListReach || std::max(m_imageRight, m_imageBottom) > kImageListReach)
        return false;
    kept->touch(*cache, engine->clock());
    const std::vector<StaticTextPlacedImages::Placed>& placed = kept->placed();
    makeImageList(kept->orderKey());
    GlyphRunList& runs = *m_images->glyphRuns();
    runs.reserve(int32_t(placed.size()));
    GlyphRun run;
    run.imageState = 1;
    for (const StaticTextPlacedImages::Placed& image : placed) {
        run.x0 = image.left + int32_t(dx);
        run.x1 = run.x0 + image.image->width;
        run.y0 = image.top + int32_t(dy);
        run.y1 = run.y0 + image.image->height;
        run.image = image.image;
        runs.append(run, 0);
    }
    return true;
}

void TextRecordDrawer::startKeeping() {
    if (m_edges.renderTarget == nullptr || m_edges.renderTarget->canvas() == nullptr)
        return;
    m_keeping = &m_node.ensurePlacedImages();
    m_keeping->start(placedSource());
}

void TextRecordDrawer::finishKeeping(bool ended) {
    if (m_keeping == nullptr)
        return;
    GlyphCache* cache = m_engine != nullptr ? m_engine->imageCache() : nullptr;
    if (ended && !m_content.failed() && m_images != nullptr && cache != nullptr)
        m_keeping->finish(m_images->orderKey, *cache);
    else
        m_keeping->forget();
    m_keeping = nullptr;
}

void TextRecordDrawer::finishImages() {
    if (m_images == nullptr || m_images->glyphRuns()->count() == 0)
        return;
    const int64_t aa = m_edges.renderTarget->aa();
    const auto x0 = int32_t(m_imageLeft * aa), y0 = int32_t(m_imageTop * aa);
    const auto x1 = int32_t(m_imageRight * aa), y1 = int32_t(m_imageBottom * aa);
    const SPOINT corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    appendPolygonEdges(corners, 4, m_images, &m_edges.edges, m_edges.player());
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

bool StaticText::swf8OrLater(const SObject& node) {
    ScriptPlayer* movie = node.character()->movie();
    return movie->player() != nullptr ? movie->player()->isSwf8OrLater() : movie->getSwfVersion() >= 8;
}

void StaticText::draw(SObject& node, const TransformRecord& state, const Scale9Transform* scale9, bool forHitTest,
                      uint16_t clipDepth) {
    ScriptPlayer* movie = node.character()->movie();
    NodeRenderCache* cache = node.ensureRenderCache();
    if (cache == nullptr || movie->parser().data() == nullptr)
        return;
    NodeEdges& edges = cache->edges;
    edges.renderTarget = forHitTest ? nullptr : node.getRenderTarget();
    edges.clipDepth = clipDepth;
    TextGlyphContent content(*movie, node.character()->id());
    StaticTextRecords records(*movie, *node.character(), swf8OrLater(node));
    TextRecordDrawer(node, state, scale9, edges, content).run(records);
}
