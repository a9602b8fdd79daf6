#include "render/gpu/text/GlyphAtlasPage.h"

#include <algorithm>

#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTexture.h"
#include "render/software/GlyphImage.h"

namespace {

// The texture stores one alpha byte per texel.
constexpr int32_t kAlphaFormat = 14;
// 16-bit indices reach this many quads of four vertices; more in one draw
// go out in further calls.
constexpr int32_t kQuadsPerCall = 16384;

}  // namespace

bool glyphGoesBefore(const GlyphImage& glyph, const GlyphImage& other) {
    return other.height < glyph.height || (other.height == glyph.height && other.width <= glyph.width);
}

GlyphAtlasPage::GlyphAtlasPage() {
    m_packer.reset(kSize, kSize);
}

GlyphAtlasPage::~GlyphAtlasPage() {
    releaseTexture();
}

void GlyphAtlasPage::releaseTexture() {
    if (m_texture != nullptr && m_owner != nullptr)
        m_texture->release(*m_owner, false);
    m_texture.reset();
    m_textureWidth = m_textureHeight = 0;
}

void GlyphAtlasPage::restart() {
    m_entries.clear();
    releaseTexture();
    m_packer.reset(kSize, kSize);
    clearQuads();
}

bool GlyphAtlasPage::place(GlyphAtlasEntry& entry) {
    SRECT rect;
    if (!m_packer.allocate(entry.glyph->width, entry.glyph->height, rect))
        return false;
    entry.rect = rect;
    entry.page = this;
    const auto at = std::find_if(m_entries.begin(), m_entries.end(), [&entry](const GlyphAtlasEntry* other) {
        return glyphGoesBefore(*entry.glyph, *other->glyph);
    });
    m_entries.insert(at, &entry);
    return true;
}

void GlyphAtlasPage::queueQuad(const GlyphAtlasEntry& entry, const SRECT& d, uint32_t argb) {
    const auto base = uint16_t(4 * (m_quadCount % kQuadsPerCall));
    m_quadCount++;
    // Glyph rows are stored top first, so the destination's top edge
    // samples the rectangle's first row.
    const auto x = float(entry.rect.xmin), y = float(entry.rect.ymin);
    const auto x1 = float(entry.rect.xmax), y1 = float(entry.rect.ymax);
    m_texCoords.insert(m_texCoords.end(), {x, y, x1, y, x, y1, x1, y1});
    m_positions.insert(m_positions.end(), {float(d.xmin), float(d.ymin), float(d.xmax), float(d.ymin),
                                           float(d.xmin), float(d.ymax), float(d.xmax), float(d.ymax)});
    m_colours.insert(m_colours.end(), {argb, argb, argb, argb});
    m_indices.insert(m_indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1),
                                       uint16_t(base + 2), uint16_t(base + 3)});
}

bool GlyphAtlasPage::prepareTexture(GLRenderInterface& ri) {
    bool fresh = false;
    if (m_texture == nullptr) {
        m_owner = &ri;
        m_texture = ri.createTexture();
        if (m_texture == nullptr)
            return false;
        fresh = true;
    }
    if (!m_texture->isValid()) {
        m_textureWidth = m_packer.usedWidth();
        m_textureHeight = m_packer.usedHeight();
        if (!m_texture->allocate(ri, m_textureWidth, m_textureHeight, kAlphaFormat)) {
            releaseTexture();
            return false;
        }
        fresh = true;
    }
    for (GlyphAtlasEntry* entry : m_entries) {
        if (!entry->dirty && !fresh)
            continue;
        const GlyphImage& glyph = *entry->glyph;
        m_texture->upload(ri, entry->rect.xmin, entry->rect.ymin, glyph.width, glyph.height, glyph.pixels,
                          glyph.width, kAlphaFormat, nullptr);
        entry->dirty = false;
    }
    return true;
}

void GlyphAtlasPage::draw(GLRenderInterface& ri) {
    if (m_quadCount == 0 || m_indices.empty())
        return;
    m_packer.prune();
    if (prepareTexture(ri)) {
        GpuDrawState state{};
        const int32_t scale = ri.antialiasScale();
        state.matrix.setFixedScale(scale << 16, scale << 16);
        if (ri.setupGlyphProgram(state, *m_texture, m_textureWidth, m_textureHeight, true)) {
            for (int32_t first = 0; first < m_quadCount; first += kQuadsPerCall) {
                const int32_t quads = std::min(kQuadsPerCall, m_quadCount - first);
                ri.drawGlyphTriangles(m_positions.data() + size_t(first) * 8, m_texCoords.data() + size_t(first) * 8,
                                      m_colours.data() + size_t(first) * 4, uint32_t(quads) * 4,
                                      m_indices.data() + size_t(first) * 6, uint32_t(quads) * 6);
            }
        }
    }
    clearQuads();
    m_drawnThisFrame = true;
}

void GlyphAtlasPage::clearQuads() {
    m_positions.clear();
    m_texCoords.clear();
    m_colours.clear();
    m_indices.clear();
    m_quadCount = 0;
}
