#include "display/StaticTextPlacedImages.h"

#include <algorithm>
#include <cstring>

#include "content/ContentFonts.h"
#include "render/software/GlyphImage.h"

bool StaticTextPlacedImages::Source::movedBy(const Source& other, int64_t* dx, int64_t* dy) const {
    // The linear parts are compared bit for bit: a change of form is a change.
    MATRIX moved = other.matrix;
    moved.tx = matrix.tx;
    moved.ty = matrix.ty;
    if (text != other.text || contentBytes != other.contentBytes || contentLength != other.contentLength ||
        std::memcmp(&matrix, &moved, sizeof matrix) != 0 || !sameColorTerms(colorTransform, other.colorTransform) ||
        aa != other.aa || aa < 1 || linearLight != other.linearLight || swf8OrLater != other.swf8OrLater)
        return false;
    // In float form glyph positions are the matrix's translation plus terms
    // of its linear part alone, added in 32 bits: the move adds to each
    // exactly (modulo 2^32; the caller keeps the moved images inside its
    // reach). Fixed-form concatenation may saturate instead: no moves.
    const int64_t x = int64_t(other.matrix.tx) - matrix.tx, y = int64_t(other.matrix.ty) - matrix.ty;
    if ((x != 0 || y != 0) && !matrix.isFloat)
        return false;
    if (x % aa != 0 || y % aa != 0)
        return false;  // another sub-pixel phase: other images
    *dx = x / aa;
    *dy = y / aa;
    return true;
}

void StaticTextPlacedImages::start(const Source& source) {
    forget();
    m_source = source;
}

void StaticTextPlacedImages::addFont(uint16_t id, const FontCharacter* font) {
    for (const FontFound& found : m_fonts) {
        if (found.id == id)
            return;
    }
    m_fonts.push_back({id, font});
}

void StaticTextPlacedImages::addImage(GlyphImage& image, GlyphCache::Entry* entry, int32_t left, int32_t top) {
    if (m_placed.empty()) {
        m_left = m_right = left;
        m_top = m_bottom = top;
    }
    m_placed.push_back({&image, left, top});
    m_left = std::min<int64_t>(m_left, left);
    m_top = std::min<int64_t>(m_top, top);
    m_right = std::max<int64_t>(m_right, int64_t(left) + image.width);
    m_bottom = std::max<int64_t>(m_bottom, int64_t(top) + image.height);
    if (entry != nullptr)
        m_entries.push_back(entry);
}

void StaticTextPlacedImages::finish(uint32_t orderKey, const GlyphCache& cache) {
    m_orderKey = orderKey;
    m_generation = cache.generation();
    m_kept = !m_placed.empty();
}

void StaticTextPlacedImages::forget() {
    m_kept = false;
    m_fonts.clear();
    m_placed.clear();
    m_entries.clear();
}

bool StaticTextPlacedImages::matches(const Source& source, const ContentFonts& fonts, const GlyphCache& cache,
                                     int64_t* dx, int64_t* dy) const {
    if (!m_kept || cache.generation() != m_generation || !m_source.movedBy(source, dx, dy))
        return false;
    // A font defined since (or, streamed, not yet) changes the glyphs.
    for (const FontFound& found : m_fonts) {
        if (fonts.findById(found.id) != found.font)
            return false;
    }
    return true;
}

void StaticTextPlacedImages::touch(GlyphCache& cache, uint32_t now) const {
    for (GlyphCache::Entry* entry : m_entries)
        cache.touch(entry, now);
}
