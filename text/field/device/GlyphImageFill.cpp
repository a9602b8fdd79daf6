#include "text/field/device/GlyphImageFill.h"

#include <cstring>

#include "display/edges/OutlineEdges.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/FixedPoint.h"
#include "player/CorePlayer.h"
#include "player/util/IntegerClamps.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/GlyphImage.h"
#include "render/software/RColor.h"
#include "text/field/glyph/GlyphCache.h"
#include "text/field/glyph/GlyphEngine.h"

namespace {

// Marks device glyphs' keys apart from outline images.
constexpr uint32_t kDeviceImageKeyMark = 0xDEu << 24;

uint32_t bitsOfFloat(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The image's pixels as a bitmap the rasterizer can fill with, made once.
// The image keeps one count of the bitmap's handle.
SBitmapCore* imageBitmap(GlyphImage& image) {
    if (image.bitmap != nullptr)
        return image.bitmap->core;
    auto* core = new SBitmapCore();
    if (!core->setup(bm32Bit, image.width, image.height, nullptr, false, true)) {
        delete core;
        return nullptr;
    }
    const size_t rowBytes = size_t(image.width) * 4;
    for (uint16_t y = 0; y < image.height; y++)
        std::memcpy(core->bits() + int64_t(y) * core->rowBytes(), image.pixels + y * rowBytes, rowBytes);
    core->setAlphaPresent(true);
    // The handle comes with the core's own count and one for this caller:
    // dropping one hands the core to the handle, which deletes it with the
    // last count.
    image.bitmap = core->acquireHandle();
    SBitmapCoreHandle::release(image.bitmap, false);
    return core;
}

// The premultiplied shade times each pixel's coverage.
GlyphImage* imageOfCoverage(const DeviceFont::Coverage& coverage, uint32_t shade) {
    GlyphImage* image = GlyphImage::create(GlyphImage::kPremultiplied, uint16_t(coverage.width),
                                           uint16_t(coverage.height), GlyphImageFill::kPlacementWordCount);
    if (image == nullptr)
        return nullptr;
    image->extraWords[0] = uint32_t(coverage.left);
    image->extraWords[1] = uint32_t(coverage.top);
    for (size_t i = 0; i < coverage.alpha.size(); i++) {
        const uint32_t a = coverage.alpha[i];
        uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8)
            pixel |= (((shade >> shift & 0xFF) * a + 127) / 255) << shift;
        std::memcpy(image->pixels + i * 4, &pixel, 4);
    }
    return image;
}

}  // namespace

bool GlyphImageFill::drawCached(CorePlayer& player, NodeEdges& glyphs, int32_t aa, const uint32_t* key,
                                int64_t pixelX, int64_t pixelY, const Render& render) {
    return placeCached(
        *GlyphEngine::get(&player), key, pixelX, pixelY, render,
        [&](GlyphImage& image, int64_t x, int64_t y) { return fill(glyphs, aa, image, x, y); });
}

uint32_t GlyphImageFill::RecentImages::setOf(const uint32_t* key) {
    // The words that tell apart the glyphs of one text: shape, glyph,
    // scale, phase and shade.
    uint32_t h = key[3] * 0x9E3779B1u ^ key[5] * 0x85EBCA77u ^ key[6] * 0xC2B2AE3Du ^ key[9] * 0x27D4EB2Fu ^
                 key[10] * 0x165667B1u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return (h ^ h >> 16) % kSets;
}

void GlyphImageFill::RecentImages::startOver() {
    // After the count wraps, a slot's old drawing could be taken for this one.
    if (++m_drawing == 0) {
        for (Slot& slot : m_slots)
            slot.drawing = 0;
        m_drawing = 1;
    }
}

bool GlyphImageFill::RecentImages::valid(const Slot& slot, uint64_t generation) const {
    // Generations start at 1: 0 marks an image only this drawing holds.
    return slot.generation != 0 ? slot.generation == generation : slot.drawing == m_drawing;
}

bool GlyphImageFill::RecentImages::find(const uint32_t* key, uint64_t generation, uint32_t now, Found* found) {
    Slot* set = &m_slots[setOf(key) * kWays];
    for (uint32_t way = 0; way < kWays; way++) {
        Slot& slot = set[way];
        if (!valid(slot, generation) || std::memcmp(slot.key, key, sizeof slot.key) != 0)
            continue;
        *found = {slot.image, slot.entry, slot.drawing == m_drawing, slot.used != now};
        slot.drawing = m_drawing;
        slot.used = now;
        return true;
    }
    return false;
}

void GlyphImageFill::RecentImages::remember(const uint32_t* key, uint64_t generation, uint32_t now,
                                            GlyphImage* image, GlyphCache::Entry* entry) {
    Slot* set = &m_slots[setOf(key) * kWays];
    // An invalid way first, else the one placed longer ago.
    Slot* slot = &set[0];
    for (uint32_t way = 0; way < kWays; way++) {
        if (!valid(set[way], generation)) {
            slot = &set[way];
            break;
        }
        if (set[way].drawing < slot->drawing)
            slot = &set[way];
    }
    // What the cache holds (or shows nothing) lasts while the cache's
    // entries do; an image it did not take, only this drawing.
    slot->generation = entry != nullptr || image == nullptr ? generation : 0;
    slot->drawing = m_drawing;
    slot->used = now;
    slot->image = image;
    slot->entry = entry;
    std::memcpy(slot->key, key, sizeof slot->key);
}

bool GlyphImageFill::placeCached(GlyphEngine& engine, const uint32_t* key, int64_t pixelX, int64_t pixelY,
                                 const Render& render, const Place& place, RecentImages* recent,
                                 Origin* origin) {
    static_assert(RecentImages::kKeyWords == GlyphEngine::kImageKeyWords);
    GlyphCache* cache = engine.imageCache();
    if (cache == nullptr)
        return false;
    const uint32_t now = engine.clock();
    if (recent != nullptr) {
        RecentImages::Found known;
        if (recent->find(key, cache->generation(), now, &known)) {
            if (known.image == nullptr)
                return true;
            // Used again, as a lookup would have stamped it.
            if (known.entry != nullptr && known.stale)
                cache->touch(known.entry, now);
            if (origin != nullptr)
                *origin = {known.entry, known.repeated};
            return place(*known.image, pixelX, pixelY);
        }
    }
    GlyphCache::Slot slot = cache->lookup(key, true, now);
    auto* image = static_cast<GlyphImage*>(slot.value);
    GlyphCache::Entry* cachedEntry = slot.entry;
    bool cached = slot.found;
    if (!cached) {
        if (!render(&image))
            return false;
        if (image == nullptr) {
            if (recent != nullptr)
                recent->remember(key, cache->generation(), now, nullptr, nullptr);
            return true;
        }
        cached = cache->insert(slot.link, key, image, now, &cachedEntry) == 0;
        if (!cached)
            cachedEntry = nullptr;
        // The cache's reference, or this call's.
        image->refCount = 1;
    }
    if (origin != nullptr)
        *origin = {cachedEntry, false};
    const bool drawn = place(*image, pixelX, pixelY);
    // Only a placed image is held by the caller.
    if (drawn && recent != nullptr)
        recent->remember(key, cache->generation(), now, image, cachedEntry);
    if (!cached)
        GlyphImage::release(image);
    return drawn;
}

bool GlyphImageFill::fill(NodeEdges& glyphs, int32_t aa, GlyphImage& image, int64_t pixelX, int64_t pixelY) {
    SBitmapCore* bitmap = imageBitmap(image);
    if (bitmap == nullptr)
        return false;
    const int64_t left = pixelX + int32_t(image.extraWords[0]);
    const int64_t top = pixelY + int32_t(image.extraWords[1]);
    // Paint threads sample the image through views of their own.
    RColor* fill = new RColor();
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    fill->setBitmap(nullptr, bitmap, identity, true, false);
    MATRIX& inverse = fill->bitmapInverse();
    inverse.setIdentity(MatrixForm::Fixed);
    inverse.tx = saturateToInt32(-left * 65536);
    inverse.ty = saturateToInt32(-top * 65536);
    fill->orderKey = glyphs.colours ? glyphs.colours->orderKey + 1 : 0;
    fill->chainNext = glyphs.colours;
    glyphs.colours = fill;
    // Prepared now, the fill holds the bitmap for as long as it lives.
    fill->buildCache(glyphs.renderTarget);
    const int32_t x0 = saturateToInt32(left * aa);
    const int32_t y0 = saturateToInt32(top * aa);
    const int32_t x1 = saturateToInt32((left + image.width) * aa);
    const int32_t y1 = saturateToInt32((top + image.height) * aa);
    const SPOINT corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    appendPolygonEdges(corners, 4, fill, &glyphs.edges, glyphs.player());
    return true;
}

bool GlyphImageFill::drawDeviceGlyph(CorePlayer& player, NodeEdges& glyphs, int32_t aa, DeviceFont& font,
                                     uint32_t glyph, float size, const float linear[4], int64_t atX,
                                     int64_t atY, uint32_t shade) {
    const int64_t pixelX = floorDivide(atX, aa);
    const int64_t pixelY = floorDivide(atY, aa);
    const int32_t phaseX = int32_t(atX - pixelX * aa);
    const int32_t phaseY = int32_t(atY - pixelY * aa);
    const uint64_t where = reinterpret_cast<uintptr_t>(&font);
    const uint32_t key[GlyphEngine::kImageKeyWords] = {
        uint32_t(where),
        uint32_t(where >> 32),
        font.identity(),
        glyph,
        bitsOfFloat(size),
        bitsOfFloat(linear[0]),
        bitsOfFloat(linear[1]),
        bitsOfFloat(linear[2]),
        bitsOfFloat(linear[3]),
        kDeviceImageKeyMark | uint32_t(phaseX) | uint32_t(phaseY) << 8 | uint32_t(aa) << 16,
        shade};
    return drawCached(player, glyphs, aa, key, pixelX, pixelY, [&](GlyphImage** out) {
        *out = nullptr;
        DeviceFont::Coverage coverage;
        if (!font.render(glyph, size, linear, phaseX * 64 / aa, phaseY * 64 / aa, coverage))
            return false;
        if (coverage.width <= 0 || coverage.height <= 0)
            return true;  // nothing to show, such as a space
        *out = imageOfCoverage(coverage, shade);
        return *out != nullptr;
    });
}
