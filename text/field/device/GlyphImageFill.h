// Glyph images in a node's glyph list: an image of the player's glyph image
// cache, rendered and cached on a miss, filled as one rectangle at whole
// pixels. Text fields and static text draw their small upright glyphs this
// way, and text drawn with the platform's fonts (fields and static text)
// draws every glyph this way.
#pragma once

#include <cstdint>
#include <functional>

#include "text/field/device/DeviceFont.h"
#include "text/field/glyph/GlyphCache.h"

class CorePlayer;
class FontCharacter;
class GlyphEngine;
class NodeEdges;
struct GlyphImage;
struct MATRIX;

namespace GlyphImageFill {

// A glyph image's extra words: its top-left pixel relative to the pen's pixel.
constexpr uint16_t kPlacementWordCount = 2;

// Renders the image the cache lacks: false when the glyph cannot be made an
// image (the caller draws it another way); true with *out null for a glyph
// that shows nothing, such as a space.
using Render = std::function<bool(GlyphImage** out)>;

// Places an image (its top-left pixel at pixelX, pixelY): false when it
// could not be drawn. An image the cache did not take is held by one
// reference for the call: the placement takes its own to keep it.
using Place = std::function<bool(GlyphImage& image, int64_t pixelX, int64_t pixelY)>;

// The images drawings placed, by key, so that a glyph placed before is
// placed again without a cache lookup (and glyphs that show nothing are not
// rendered again). What the cache holds stays known from drawing to drawing
// for as long as the cache's generation is the one it was found in (no
// entry has left the cache since); an image the cache did not take only for
// the drawing that placed it, while its placements hold it. Kept by the
// thread; the slots are not cleared.
class RecentImages {
public:
    static constexpr uint32_t kKeyWords = 11;  // GlyphEngine::kImageKeyWords
    static constexpr uint32_t kSets = 512;
    static constexpr uint32_t kWays = 4;

    // A new drawing: images the cache did not take are forgotten.
    void startOver();
    struct Found {
        GlyphImage* image;         // null: nothing to show
        GlyphCache::Entry* entry;  // the cache's entry of the image; null when the cache did not take it
        bool repeated;             // placed before in this drawing
        bool stale;                // its entry was last used before `now`
    };
    // True with what was placed under the key, when it is still valid with
    // the cache at `generation`; the image counts as used `now` from then on.
    bool find(const uint32_t* key, uint64_t generation, uint32_t now, Found* found);
    void remember(const uint32_t* key, uint64_t generation, uint32_t now, GlyphImage* image,
                  GlyphCache::Entry* entry);

private:
    struct Slot {
        uint64_t generation = 0;  // the cache's when found in it (0: only for `drawing`)
        uint32_t drawing = 0;     // the drawing that placed the image last
        uint32_t used = 0;        // the clock when it was last placed
        GlyphImage* image = nullptr;
        GlyphCache::Entry* entry = nullptr;
        uint32_t key[kKeyWords] = {};
    };
    static uint32_t setOf(const uint32_t* key);
    bool valid(const Slot& slot, uint64_t generation) const;
    uint32_t m_drawing = 1;
    Slot m_slots[kSets * kWays];
};

// The image cached under the key (GlyphEngine::kImageKeyWords words) filled
// with its placement relative to the pixel; false when the caller must draw
// the glyph another way.
bool drawCached(CorePlayer& player, NodeEdges& glyphs, int32_t aa, const uint32_t* key, int64_t pixelX,
                int64_t pixelY, const Render& render);
// Where the image handed to `place` came from.
struct Origin {
    GlyphCache::Entry* entry = nullptr;  // the cache's entry holding it; null when the cache did not take it
    bool repeated = false;               // placed before in this drawing
};
// The same with the image handed to `place` at its placement, found first
// among the recent images when given. With `origin`, where the image came
// from is stored there before `place` is called (left alone for a glyph
// that shows nothing).
bool placeCached(GlyphEngine& engine, const uint32_t* key, int64_t pixelX, int64_t pixelY,
                 const Render& render, const Place& place, RecentImages* recent = nullptr,
                 Origin* origin = nullptr);
// Whether the glyph list can take one more image fill: it draws into a
// canvas, and its fills' order keys have room.
bool canDrawImages(const NodeEdges& glyphs, int32_t aa);

// Adds a glyph's outline at the matrix to the list, with the fill it is
// painted with; false when the glyph's data is damaged.
using OutlineBuilder = std::function<bool(NodeEdges& outline, const MATRIX& atPhase)>;
// A small upright glyph of an embedded font (its shape records at
// `shapeStart`) at the matrix, in sub-pixels, drawn as one rectangle filled
// with its image: rendered from the outline `build` adds at the pen's
// sub-pixel phase, cached under the font, glyph, scale, phase and `shade`
// (the fill's premultiplied ARGB). False when the glyph must be filled from
// its outline: turned, larger than an image may be, damaged, no canvas or
// no memory.
bool drawOutlineGlyph(CorePlayer& player, NodeEdges& glyphs, int32_t aa, FontCharacter& font,
                      int64_t shapeStart, uint16_t glyph, const MATRIX& matrix, uint32_t shade,
                      const OutlineBuilder& build);
// The same glyph's image handed to `place` rather than filled (a caller
// drawing many glyphs finds the player's engine once).
bool placeOutlineGlyph(GlyphEngine& engine, NodeEdges& glyphs, int32_t aa, FontCharacter& font,
                       int64_t shapeStart, uint16_t glyph, const MATRIX& matrix, uint32_t shade,
                       const OutlineBuilder& build, const Place& place, RecentImages* recent = nullptr,
                       Origin* origin = nullptr);
// One rectangle of the glyph list filled with the image at whole pixels,
// its top-left pixel (placement words 0 and 1) relative to the pixel.
bool fill(NodeEdges& glyphs, int32_t aa, GlyphImage& image, int64_t pixelX, int64_t pixelY);
// A glyph of a platform font with its pen at (atX, atY) sub-pixels: the
// pixel size, the linear part (x right, y down, per pixel-size em) and the
// premultiplied ARGB shade; false when it cannot be drawn.
bool drawDeviceGlyph(CorePlayer& player, NodeEdges& glyphs, int32_t aa, DeviceFont& font, uint32_t glyph,
                     float size, const float linear[4], int64_t atX, int64_t atY, uint32_t shade);

}  // namespace GlyphImageFill
