#include "text/engine/FontEngineContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cstdio>
#include <cstdlib>

#include "text/engine/FontEngineFont.h"
#include "text/engine/TextEngineLock.h"

namespace {

void* engineAlloc(FT_Memory memory, long size) {
    return static_cast<FontEngineContext*>(memory->user)->allocate(size_t(size));
}

void engineFree(FT_Memory memory, void* block) {
    static_cast<FontEngineContext*>(memory->user)->free(block);
}

void* engineRealloc(FT_Memory memory, long, long newSize, void* block) {
    return static_cast<FontEngineContext*>(memory->user)->reallocate(block, size_t(newSize));
}

void noteAllocation(FontEngineContext*, size_t) {}

void platformFree(FontEngineContext*, void* block) {
    std::free(block);
}

}  // namespace

FontEngineContext::FontEngineContext() : m_blockSource(&std::malloc) {
    m_memory = new FT_MemoryRec_{this, &engineAlloc, &engineFree, &engineRealloc};
    if (FT_New_Library(m_memory, &m_library) != 0) {
        std::fprintf(stderr, "font engine: FreeType cannot start\n");
        std::abort();
    }
    FT_Add_Default_Modules(m_library);
}

void* FontEngineContext::allocate(size_t bytes) {
    if (m_allocateHook != nullptr)
        m_allocateHook(this, bytes);
    void* block = m_blockSource(bytes);
    if (block == nullptr && m_purgeHook != nullptr) {
        m_purgeHook(this, nullptr, 0);
        block = m_blockSource(bytes);
    }
    return block;
}

void* FontEngineContext::reallocate(void* block, size_t bytes) {
    void* grown = std::realloc(block, bytes);
    if (grown == nullptr && m_purgeHook != nullptr) {
        m_purgeHook(this, nullptr, 0);
        grown = std::realloc(block, bytes);
    }
    return grown;
}

void FontEngineContext::free(void* block) {
    if (block == nullptr)
        return;
    if (m_freeHook != nullptr)
        m_freeHook(this, block);
    else
        std::free(block);
}

void FontEngineContext::setMemoryCallbacks(AllocateHook allocate, FreeHook release, PurgeHook purge) {
    m_allocateHook = allocate;
    m_freeHook = release;
    m_purgeHook = purge;
}

void FontEngineContext::setBlockSource(void* (*source)(size_t)) {
    m_blockSource = source != nullptr ? source : &std::malloc;
}

void FontEngineContext::releaseCachedTables() {
    std::lock_guard<std::mutex> hold(m_fontsMutex);
    for (FontEngineFont* font = m_fonts; font != nullptr; font = font->nextInContext())
        font->releaseCachedTables();
}

void FontEngineContext::addFont(FontEngineFont* font) {
    std::lock_guard<std::mutex> hold(m_fontsMutex);
    font->setNextInContext(m_fonts);
    m_fonts = font;
}

void FontEngineContext::removeFont(FontEngineFont* font) {
    std::lock_guard<std::mutex> hold(m_fontsMutex);
    for (FontEngineFont** link = &m_fonts; *link != nullptr; link = (*link)->nextInContextLink()) {
        if (*link == font) {
            *link = font->nextInContext();
            return;
        }
    }
}

FontEngineContext* getFontEngineContext() {
    static FontEngineContext* context = [] {
        auto* made = new FontEngineContext();
        made->setMemoryCallbacks(&noteAllocation, &platformFree, &purgeTextEngineCaches);
        return made;
    }();
    return context;
}
