// GlyphAtlas: the render interface's glyph images packed into 512 × 512
// alpha pages. Glyph draws queue one quad each; a flush places the glyphs
// that have no page yet (largest first) and draws every page's quads in
// one call per page. A page drawn in this frame takes no new glyphs until
// the frame ends, so a texture the GPU may still read is never written;
// at the frame's end small pages are merged.
//
// Callers flush before drawing anything else, so queued text keeps its
// place in the drawing order. Glyphs that landed on different pages are
// drawn page by page, not in call order. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "display/geometry/Rect.h"
#include "render/gpu/text/GlyphAtlasPage.h"
#include "render/software/GlyphImageDrawer.h"

class GLRenderInterface;

class GlyphAtlas final : public GlyphImageDrawer {
public:
    // Merging stops at the first page that uses more than this.
    static constexpr int32_t kSmallPageArea = 0x20000;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Queues the glyph over the rectangle; ignored without an image, for
    // an empty one, one wider or higher than a page, or sub-pixel coverage
    // (the pages hold one byte per texel).
    void addGlyph(GlyphImage* glyph, const SRECT& destination, uint32_t argb);
    void drawGlyph(GlyphImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint32_t argb) override {
        addGlyph(image, SRECT{x0, x1, y0, y1}, argb);
    }
    // Places the pending glyphs and draws every page's queued quads.
    void flush(GLRenderInterface& ri);
    // Reopens the pages drawn in the frame and merges small pages when
    // pages were made since the last time.
    void endFrame();
    // Drops every page, entry and pending draw (also when the GL context
    // goes away: pages are rebuilt on demand).
    void releaseAll();

    // Front first: new pages go to the front.
    const std::vector<std::unique_ptr<GlyphAtlasPage>>& pages() const { return m_pages; }
    size_t entryCount() const { return m_entries.size(); }
    size_t pendingCount() const { return m_pending.size(); }
    const GlyphAtlasEntry* entryFor(const GlyphImage* glyph) const;

private:
    struct PendingDraw {
        GlyphAtlasEntry* entry;
        SRECT destination;
        uint32_t argb;
    };

    // The first open page with room, else a new page at the front.
    void place(GlyphAtlasEntry& entry);
    void mergeSmallPages();
    // Merges `from` into `into`; both are taken out of the list, and
    // `into` goes back at its sorted place.
    void merge(GlyphAtlasPage* into, GlyphAtlasPage* from);
    // Releases the glyph and forgets the entry.
    void removeEntry(GlyphAtlasEntry* entry);
    void sortPages();

    std::vector<std::unique_ptr<GlyphAtlasPage>> m_pages;
    // Tallest glyph first, then widest.
    std::vector<PendingDraw> m_pending;
    std::unordered_map<const GlyphImage*, std::unique_ptr<GlyphAtlasEntry>> m_entries;
    bool m_pendingFlag = false;
    bool m_anyPageDrawn = false;
    bool m_pagesChanged = false;
};
