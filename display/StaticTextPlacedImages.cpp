#include "display/StaticTextPlacedImages.h"

#include <cstring>

#include "content/ContentFonts.h"

bool StaticTextPlacedImages::Source::sameAs(const Source& other) const {
    // Matrices are compared bit for bit: a change of form is a change.
    return text == other.text && contentBytes == other.contentBytes && contentLength == other.contentLength &&
           std::memcmp(&matrix, &other.matrix, sizeof matrix) == 0 &&
           sameColorTerms(colorTransform, other.colorTransform) && aa == other.aa &&
           linearLight == other.linearLight && swf8OrLater == other.swf8OrLater;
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
    m_placed.push_back({&image, left, top});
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

bool StaticTextPlacedImages::matches(const Source& source, const ContentFonts& fonts,
                                     const GlyphCache& cache) const {
    if (!m_kept || cache.generation() != m_generation || !source.sameAs(m_source))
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
