// StaticTextPlacedImages: the glyph images a static text placed when it was
// last drawn, kept on its node. Drawing an unchanged text again (its edges
// were freed, not what they were made from) queues the same images with
// one pass over this compact list instead of reading the records and
// finding, hashing and placing every glyph. A text moved by whole pixels
// (scrolled) is the same images moved: a translation adds to every glyph's
// position exactly and keeps its sub-pixel phase.
//
// Kept only for a drawing in which every glyph shown was an image the
// player's glyph image cache holds. It is used again only while everything
// the images were chosen by is unchanged: the text's bytes, its fonts, the
// matrix (but for a move by whole pixels), colour transform,
// anti-aliasing and light, and the cache's
// generation (no image has left the cache since, so each image kept is
// still alive and still the one its glyph would be given). Its entries are
// touched at each use, so that the cache ages them as if they were looked up.
#pragma once

#include <cstdint>
#include <vector>

#include "display/geometry/Matrix.h"
#include "render/software/ColorTransform.h"
#include "text/field/glyph/GlyphCache.h"

class ContentFonts;
class FontCharacter;
class SCharacter;
struct GlyphImage;

class StaticTextPlacedImages {
public:
    // What a drawing is made from, besides its fonts and the cache.
    struct Source {
        const SCharacter* text = nullptr;
        const uint8_t* contentBytes = nullptr;  // the movie's data the records lie in
        int64_t contentLength = 0;
        MATRIX matrix{};
        ColorTransform colorTransform;
        int32_t aa = 0;
        bool linearLight = false;
        bool swf8OrLater = false;

        // Whether the other is this source moved by whole pixels, the move
        // (in pixels) in *dx, *dy.
        bool movedBy(const Source& other, int64_t* dx, int64_t* dy) const;
    };
    // An image with its top-left pixel.
    struct Placed {
        GlyphImage* image;
        int32_t left;
        int32_t top;
    };

    // ---- Recording a drawing ----
    // Forgets the last drawing and starts keeping this one.
    void start(const Source& source);
    // A record named the font id, found as `font` (null: none).
    void addFont(uint16_t id, const FontCharacter* font);
    // An image placed at its top-left pixel, held by the cache's entry
    // (null: an image placed before in the drawing).
    void addImage(GlyphImage& image, GlyphCache::Entry* entry, int32_t left, int32_t top);
    // The drawing ended as recorded: its images went to one fill of the
    // order key; they are usable while the cache keeps its generation.
    void finish(uint32_t orderKey, const GlyphCache& cache);
    // The drawing is not kept (a glyph was drawn another way).
    void forget();

    // ---- Using it again ----
    // Whether the drawing may be queued again as kept, moved by *dx, *dy
    // pixels: made from the same source (moved by whole pixels), its fonts
    // found as they were, the cache unchanged.
    bool matches(const Source& source, const ContentFonts& fonts, const GlyphCache& cache, int64_t* dx,
                 int64_t* dy) const;
    // Stamps the images' entries as used now.
    void touch(GlyphCache& cache, uint32_t now) const;
    const std::vector<Placed>& placed() const { return m_placed; }
    uint32_t orderKey() const { return m_orderKey; }
    // The pixels the images cover, unmoved: [left, right) x [top, bottom).
    int64_t left() const { return m_left; }
    int64_t top() const { return m_top; }
    int64_t right() const { return m_right; }
    int64_t bottom() const { return m_bottom; }

private:
    struct FontFound {
        uint16_t id;
        const FontCharacter* font;
    };

    bool m_kept = false;
    Source m_source;
    uint64_t m_generation = 0;
    uint32_t m_orderKey = 0;
    int64_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    std::vector<FontFound> m_fonts;
    std::vector<Placed> m_placed;
    std::vector<GlyphCache::Entry*> m_entries;  // mostly each once
};
