// GlyphAtlasPage: one 512 × 512 page of the glyph atlas: the glyphs packed
// into it, the alpha texture they are uploaded to, and the quads queued on
// it since its last draw, which go out in one draw call. The texture is
// made at the used size at the page's first draw; the packer is pruned to
// that size then, so later glyphs stay inside it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/geometry/Rect.h"
#include "render/gpu/text/AtlasPacker.h"

class GLRenderInterface;
class GLTexture;
class GlyphAtlasPage;
struct GlyphImage;

// A glyph image held by the atlas (one reference), and where it lies.
struct GlyphAtlasEntry {
    GlyphImage* glyph = nullptr;
    SRECT rect{0, 0, 0, 0};
    GlyphAtlasPage* page = nullptr;
    // The pixels are not yet in the page's texture.
    bool dirty = true;
};

class GlyphAtlasPage {
public:
    static constexpr int32_t kSize = 512;

    GlyphAtlasPage();
    // Releases the texture through the interface that made it; the entries
    // are the atlas's to remove.
    ~GlyphAtlasPage();
    GlyphAtlasPage(const GlyphAtlasPage&) = delete;
    GlyphAtlasPage& operator=(const GlyphAtlasPage&) = delete;

    // Packs the entry into the page; false when it has no room.
    bool place(GlyphAtlasEntry& entry);
    // One quad of the entry's glyph over the destination rectangle.
    void queueQuad(const GlyphAtlasEntry& entry, const SRECT& destination, uint32_t argb);
    // Draws the queued quads (uploading what the texture lacks) and empties
    // the queue; the page is then closed for the frame. Nothing without
    // queued quads.
    void draw(GLRenderInterface& ri);

    // Empties the page for a merge: no entries, a fresh packer, no texture.
    void restart();
    void releaseTexture();

    // Tallest glyph first, then widest.
    std::vector<GlyphAtlasEntry*>& entries() { return m_entries; }
    const AtlasPacker& packer() const { return m_packer; }
    int32_t usedWidth() const { return m_packer.usedWidth(); }
    int32_t usedHeight() const { return m_packer.usedHeight(); }
    int32_t usedArea() const { return usedWidth() * usedHeight(); }
    int32_t textureWidth() const { return m_textureWidth; }
    int32_t textureHeight() const { return m_textureHeight; }
    bool hasTexture() const { return m_texture != nullptr; }
    int32_t quadCount() const { return m_quadCount; }
    bool drawnThisFrame() const { return m_drawnThisFrame; }
    void setDrawnThisFrame(bool drawn) { m_drawnThisFrame = drawn; }

private:
    // False when the texture cannot be had: the quads are dropped.
    bool prepareTexture(GLRenderInterface& ri);
    void clearQuads();

    std::vector<GlyphAtlasEntry*> m_entries;
    GLRenderInterface* m_owner = nullptr;
    std::unique_ptr<GLTexture> m_texture;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    bool m_drawnThisFrame = false;
    AtlasPacker m_packer;
    std::vector<float> m_positions;
    std::vector<float> m_texCoords;
    std::vector<uint32_t> m_colours;
    std::vector<uint16_t> m_indices;
    int32_t m_quadCount = 0;
};

// Tallest first, then widest: the order of entries and pending draws.
bool glyphGoesBefore(const GlyphImage& glyph, const GlyphImage& other);
