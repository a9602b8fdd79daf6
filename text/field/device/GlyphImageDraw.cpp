// Small upright glyphs of embedded fonts (in text fields and static text)
// are drawn from the player's glyph image cache: the glyph is rendered once, at its size, sub-pixel phase,
// anti-aliasing and colour, into a premultiplied image by the software rasterizer itself, and every later
// draw of it is one rectangle filled with that image at whole pixels. Filling the outline again every frame
// is what text costs most.
#include <algorithm>
#include <bit>
#include <cstring>

#include "content/FontCharacter.h"
#include "display/edges/OutlineEdges.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/FixedPoint.h"
#include "player/CorePlayer.h"
#include "player/util/IntegerClamps.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/GlyphImage.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "text/field/device/GlyphImageFill.h"
#include "text/field/glyph/GlyphCache.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphImageCanvas.h"

namespace {

// Glyphs whose image would be larger a side are filled from their outlines:
// large text gains little from an image and would crowd the cache.
constexpr int64_t kMaxImageSide = 256;

uint32_t elementBits(const MATRIX::Element& element) {
    uint32_t bits;
    std::memcpy(&bits, &element, sizeof bits);
    return bits;
}

uint32_t low32(const void* pointer) {
    return uint32_t(reinterpret_cast<uintptr_t>(pointer));
}

uint32_t high32(const void* pointer) {
    return uint32_t(uint64_t(reinterpret_cast<uintptr_t>(pointer)) >> 32);
}

// Up to four bytes of the glyph's shape records, little-endian.
uint32_t shapeWord(const uint8_t* data, int64_t dataLength, int64_t shapeStart) {
    uint32_t word = 0;
    for (int64_t i = 0; i < 4 && shapeStart + i < dataLength; i++)
        word |= uint32_t(data[shapeStart + i]) << (8 * i);
    return word;
}

// floorDivide by the anti-aliasing factor, which is mostly a power of two:
// a shift then, where a division would cost the most of all a glyph's key
// takes.
int64_t floorDivideByFactor(int64_t value, int32_t aa) {
    if ((aa & (aa - 1)) == 0)
        return value >> std::countr_zero(uint32_t(aa));
    return floorDivide(value, aa);
}

// The sub-pixel bounds of every point of the edges; false for no edges.
bool edgeBounds(const REdge* edges, SRECT& bounds) {
    if (edges == nullptr)
        return false;
    bounds = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    for (const REdge* edge = edges; edge != nullptr; edge = edge->next) {
        for (const SPOINT& p : {edge->curve.anchor1, edge->curve.control, edge->curve.anchor2}) {
            bounds.xmin = std::min(bounds.xmin, p.x);
            bounds.xmax = std::max(bounds.xmax, p.x);
            bounds.ymin = std::min(bounds.ymin, p.y);
            bounds.ymax = std::max(bounds.ymax, p.y);
        }
    }
    return true;
}

// Images are drawn at whole pixels without scaling: only for a matrix that
// scales without turning.
bool isUpright(const MATRIX& m) {
    return m.isFloat ? m.b.real == 0 && m.c.real == 0 : m.b.fixed == 0 && m.c.fixed == 0;
}

void translateEdges(REdge* edges, int32_t dx, int32_t dy) {
    for (REdge* edge = edges; edge != nullptr; edge = edge->next) {
        for (SPOINT* p : {&edge->curve.anchor1, &edge->curve.control, &edge->curve.anchor2}) {
            p->x += dx;
            p->y += dy;
        }
    }
}

}  // namespace

bool GlyphImageFill::canDrawImages(const NodeEdges& glyphs, int32_t aa) {
    const Rasterizer* target = glyphs.renderTarget;
    // Fills are stacked by their order keys' lower half.
    return target != nullptr && target->canvas() != nullptr && aa >= 1 &&
           !(glyphs.colours != nullptr && glyphs.colours->orderKey >= 0xFFFFu);
}

namespace {

// The glyph rendered at the matrix's sub-pixel phase into a new image (none
// for a glyph without outline) by the software rasterizer; false when it
// must be filled from its outline instead.
bool renderOutlineImage(NodeEdges& glyphs, int32_t aa, const MATRIX& atPhase,
                        const GlyphImageFill::OutlineBuilder& build, GlyphImage** out) {
    *out = nullptr;
    NodeEdges outline(glyphs.player());
    // Damaged data is reported by the outline path.
    if (!build(outline, atPhase))
        return false;
    SRECT bounds;
    if (!edgeBounds(outline.edges, bounds))
        return true;  // a glyph without outline, such as a space
    const int64_t left = floorDivide(bounds.xmin, aa);
    const int64_t top = floorDivide(bounds.ymin, aa);
    const int64_t width = floorDivide(int64_t(bounds.xmax) + aa - 1, aa) - left;
    const int64_t height = floorDivide(int64_t(bounds.ymax) + aa - 1, aa) - top;
    if (width > kMaxImageSide || height > kMaxImageSide)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    GlyphImage* image = GlyphImage::create(GlyphImage::kPremultiplied, uint16_t(width), uint16_t(height),
                                           GlyphImageFill::kPlacementWordCount);
    if (image == nullptr)
        return false;
    image->extraWords[0] = uint32_t(int32_t(left));
    image->extraWords[1] = uint32_t(int32_t(top));
    std::memset(image->pixels, 0, size_t(width) * size_t(height) * 4);
    translateEdges(outline.edges, int32_t(-left * aa), int32_t(-top * aa));

    GlyphImageCanvas canvas(*image);
    Rasterizer rasterizer(glyphs.player());
    rasterizer.linearLight = glyphs.renderTarget->linearLight;
    canvas.lock(nullptr, 0);
    rasterizer.setup(&canvas, nullptr, aa);
    rasterizer.resetEdges();
    rasterizer.beginPaint(0, Rasterizer::kBackgroundErase, nullptr, 0);
    rasterizer.addShape(outline.edges, outline.colours);
    rasterizer.finish();
    canvas.unlock(0);
    *out = image;
    return true;
}

}  // namespace

bool GlyphImageFill::drawOutlineGlyph(CorePlayer& player, NodeEdges& glyphs, int32_t aa, FontCharacter& font,
                                      int64_t shapeStart, uint16_t glyph, const MATRIX& matrix,
                                      uint32_t shade, const OutlineBuilder& build) {
    return placeOutlineGlyph(*GlyphEngine::get(&player), glyphs, aa, font, shapeStart, glyph, matrix, shade, build,
                             [&](GlyphImage& image, int64_t x, int64_t y) { return fill(glyphs, aa, image, x, y); });
}

bool GlyphImageFill::placeOutlineGlyph(GlyphEngine& engine, NodeEdges& glyphs, int32_t aa, FontCharacter& font,
                                       int64_t shapeStart, uint16_t glyph, const MATRIX& matrix,
                                       uint32_t shade, const OutlineBuilder& build, const Place& place,
                                       RecentImages* recent, Origin* origin) {
    if (!canDrawImages(glyphs, aa) || !isUpright(matrix))
        return false;
    const int64_t pixelX = floorDivideByFactor(matrix.tx, aa);
    const int64_t pixelY = floorDivideByFactor(matrix.ty, aa);
    const int32_t phaseX = int32_t(matrix.tx - pixelX * aa);
    const int32_t phaseY = int32_t(matrix.ty - pixelY * aa);
    // The font is known by where its data lies; the glyph's first shape
    // bytes keep a font whose data later lands at the same place from
    // taking its images.
    const uint8_t* data = font.data();
    const uint32_t key[GlyphEngine::kImageKeyWords] = {
        low32(data),
        high32(data),
        uint32_t(font.dataLength()),
        uint32_t(shapeStart),
        shapeWord(data, font.dataLength(), shapeStart),
        uint32_t(glyph) | uint32_t(aa) << 16,
        elementBits(matrix.a),
        elementBits(matrix.d),
        matrix.isFloat | uint32_t(glyphs.renderTarget->linearLight) << 1,
        uint32_t(phaseX) | uint32_t(phaseY) << 16,
        shade};
    MATRIX atPhase = matrix;
    atPhase.tx = phaseX;
    atPhase.ty = phaseY;
    // One captured pointer keeps the wrapper off the heap on every hit.
    const struct {
        NodeEdges& glyphs;
        int32_t aa;
        const MATRIX& atPhase;
        const OutlineBuilder& build;
    } outline{glyphs, aa, atPhase, build};
    return placeCached(
        engine, key, pixelX, pixelY,
        [&outline](GlyphImage** out) {
            return renderOutlineImage(outline.glyphs, outline.aa, outline.atPhase, outline.build, out);
        },
        place, recent, origin);
}
