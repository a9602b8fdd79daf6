#include "render/gpu/text/GlyphAtlas.h"

#include <algorithm>

#include "render/gpu/interface/GLRenderInterface.h"
#include "render/software/GlyphImage.h"

GlyphAtlas::~GlyphAtlas() {
    releaseAll();
}

const GlyphAtlasEntry* GlyphAtlas::entryFor(const GlyphImage* glyph) const {
    const auto found = m_entries.find(glyph);
    return found == m_entries.end() ? nullptr : found->second.get();
}

void GlyphAtlas::addGlyph(GlyphImage* glyph, const SRECT& destination, uint32_t argb) {
    if (glyph == nullptr || glyph->width == 0 || glyph->height == 0 || glyph->width > GlyphAtlasPage::kSize ||
        glyph->height > GlyphAtlasPage::kSize || glyph->kind != GlyphImage::kCoverage)
        return;
    m_pendingFlag = true;
    std::unique_ptr<GlyphAtlasEntry>& slot = m_entries[glyph];
    if (slot == nullptr) {
        slot = std::make_unique<GlyphAtlasEntry>();
        slot->glyph = glyph;
        glyph->refCount++;
    }
    GlyphAtlasEntry& entry = *slot;
    if (entry.page != nullptr) {
        entry.page->queueQuad(entry, destination, argb);
        return;
    }
    const auto at = std::find_if(m_pending.begin(), m_pending.end(), [glyph](const PendingDraw& other) {
        return glyphGoesBefore(*glyph, *other.entry->glyph);
    });
    m_pending.insert(at, PendingDraw{&entry, destination, argb});
}

void GlyphAtlas::place(GlyphAtlasEntry& entry) {
    for (const std::unique_ptr<GlyphAtlasPage>& page : m_pages) {
        if (!page->drawnThisFrame() && page->place(entry))
            return;
    }
    m_pages.insert(m_pages.begin(), std::make_unique<GlyphAtlasPage>());
    m_pagesChanged = true;
    m_pages.front()->place(entry);
}

void GlyphAtlas::flush(GLRenderInterface& ri) {
    if (!m_pendingFlag)
        return;
    for (const PendingDraw& draw : m_pending) {
        if (draw.entry->page == nullptr)
            place(*draw.entry);
        if (draw.entry->page != nullptr)
            draw.entry->page->queueQuad(*draw.entry, draw.destination, draw.argb);
    }
    m_pending.clear();
    for (const std::unique_ptr<GlyphAtlasPage>& page : m_pages) {
        if (page->quadCount() == 0)
            continue;
        page->draw(ri);
        m_anyPageDrawn = true;
    }
    m_pendingFlag = false;
}

void GlyphAtlas::endFrame() {
    if (m_anyPageDrawn) {
        for (const std::unique_ptr<GlyphAtlasPage>& page : m_pages)
            page->setDrawnThisFrame(false);
        m_anyPageDrawn = false;
    }
    if (m_pagesChanged) {
        mergeSmallPages();
        m_pagesChanged = false;
    }
}

void GlyphAtlas::sortPages() {
    std::stable_sort(m_pages.begin(), m_pages.end(),
                     [](const std::unique_ptr<GlyphAtlasPage>& a, const std::unique_ptr<GlyphAtlasPage>& b) {
                         if (a->usedHeight() != b->usedHeight())
                             return a->usedHeight() < b->usedHeight();
                         return a->usedWidth() < b->usedWidth();
                     });
}

void GlyphAtlas::mergeSmallPages() {
    sortPages();
    bool merged = true;
    while (merged) {
        merged = false;
        GlyphAtlasPage* candidate = nullptr;
        for (const std::unique_ptr<GlyphAtlasPage>& page : m_pages) {
            if (page->usedArea() > kSmallPageArea)
                break;
            if (candidate == nullptr) {
                candidate = page.get();
                continue;
            }
            if (candidate->usedWidth() + page->usedWidth() < GlyphAtlasPage::kSize &&
                candidate->usedHeight() + page->usedHeight() < GlyphAtlasPage::kSize) {
                merge(candidate, page.get());
                merged = true;
                break;
            }
        }
    }
}

void GlyphAtlas::merge(GlyphAtlasPage* into, GlyphAtlasPage* from) {
    std::vector<GlyphAtlasEntry*> entries;
    std::merge(into->entries().begin(), into->entries().end(), from->entries().begin(), from->entries().end(),
               std::back_inserter(entries), [](const GlyphAtlasEntry* a, const GlyphAtlasEntry* b) {
                   return a->glyph->height > b->glyph->height ||
                          (a->glyph->height == b->glyph->height && a->glyph->width > b->glyph->width);
               });
    into->restart();
    for (GlyphAtlasEntry* entry : entries) {
        entry->page = nullptr;
        entry->dirty = true;
        if (into->drawnThisFrame() || !into->place(*entry))
            removeEntry(entry);
    }
    // Out of the list with both, `into` back at its sorted place.
    std::unique_ptr<GlyphAtlasPage> kept;
    for (std::unique_ptr<GlyphAtlasPage>& page : m_pages) {
        if (page.get() == into)
            kept = std::move(page);
    }
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(),
                                 [from](const std::unique_ptr<GlyphAtlasPage>& page) {
                                     return page == nullptr || page.get() == from;
                                 }),
                  m_pages.end());
    const auto at = std::find_if(m_pages.begin(), m_pages.end(), [&kept](const std::unique_ptr<GlyphAtlasPage>& p) {
        return p->usedHeight() > kept->usedHeight() ||
               (p->usedHeight() == kept->usedHeight() && p->usedWidth() > kept->usedWidth());
    });
    m_pages.insert(at, std::move(kept));
}

void GlyphAtlas::removeEntry(GlyphAtlasEntry* entry) {
    GlyphImage* glyph = entry->glyph;
    m_entries.erase(glyph);
    GlyphImage::release(glyph);
}

void GlyphAtlas::releaseAll() {
    for (auto& [glyph, entry] : m_entries)
        GlyphImage::release(entry->glyph);
    m_entries.clear();
    m_pages.clear();
    m_pending.clear();
    m_pendingFlag = false;
    m_anyPageDrawn = false;
    m_pagesChanged = false;
}
