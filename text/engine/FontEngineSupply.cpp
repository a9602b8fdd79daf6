#include "text/engine/FontEngineSupply.h"

#include <cstdlib>

#include "memory/GCHeap.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/TextEngineLock.h"

namespace {

// The four behaviour switches the layout modules ask, all on in this player.
int switchesOn(FontAllocator*, int switchNumber) { return switchNumber >= 0 && switchNumber <= 3 ? 1 : 0; }

// The supply belongs to the process-wide context, which outlives the page
// heaps that come and go with players (and tests): its blocks come from the
// platform's heap, as the FreeType side's do.
void* heapBlock(FontAllocator*, size_t size) { return std::malloc(size ? size : 1); }
void* heapResize(FontAllocator*, void* block, size_t size) { return std::realloc(block, size ? size : 1); }
void heapRelease(FontAllocator*, void* block) { std::free(block); }

SfntFont* loadFallbackFont(FallbackLoader* loader, FontAllocator*, FontError* err, const uint16_t* name,
                           uint32_t length, void*) {
    FontEngineSupply* supply = reinterpret_cast<FontEngineSupply::Loader*>(loader)->owner;
    DeviceFontRequest request{name, length, 0, 0};
    return findDeviceFont(err, supply->deviceFonts, &request);
}

}  // namespace

FontEngineSupply::FontEngineSupply() {
    allocator = FontAllocator{heapBlock, heapResize, heapRelease, switchesOn, this};
    loader = Loader{{loadFallbackFont}, this};
    deviceFonts = createDeviceFontCache(&allocator, &status, 0);
    // The page heap of the time hears of it; a heap made later (a test's)
    // does not.
    if (TXgc::GCHeap* heap = TXgc::GCHeap::instance()) {
        heap->addMemoryStatusListener(this);
        m_listening = true;
    }
    fallbacks = createFallbackRegistry(&allocator, &status, &loader.base);
    if (fallbacks)
        installBuiltInFallbacks(fallbacks);
}

FontEngineSupply::~FontEngineSupply() {
    if (m_listening)
        if (TXgc::GCHeap* heap = TXgc::GCHeap::instance())
            heap->removeMemoryStatusListener(this);
    destroyDeviceFontCache(deviceFonts);
    destroyFallbackRegistry(fallbacks, nullptr);
    closeSfntFont(notdefFont);
    destroyFontSource(notdefSource);
}

void FontEngineSupply::memoryStatusChange(TXgc::MemoryStatus, TXgc::MemoryStatus newStatus) {
    if (newStatus != TXgc::memoryStatusFreeRequest || deviceFonts == nullptr)
        return;
    // Called on whatever thread changed the status: the cache is touched
    // only under the engine lock, and never waited for.
    TextEngineLock lock(TextEngineLock::kTry);
    if (lock.held)
        purgeDeviceFonts(deviceFonts);
}

FontEngineSupply* FontEngineContext::supply() {
    if (m_supply == nullptr)
        m_supply = new FontEngineSupply();
    return m_supply;
}

FontAllocator* FontEngineContext::fontAllocator() { return &supply()->allocator; }
EngineDeviceFontCache* FontEngineContext::deviceFontCache() { return supply()->deviceFonts; }
FallbackRegistry* FontEngineContext::fallbackRegistry() { return supply()->fallbacks; }
FontError FontEngineContext::supplyStatus() { return supply()->status; }

SfntFont* FontEngineContext::builtInFont(FontError* err) {
    FontEngineSupply* made = supply();
    if (made->notdefFont)
        return made->notdefFont;
    made->notdefSource = createNotdefFontSource(&made->allocator, err);
    made->notdefFont = openSfntFont(&made->allocator, err, made->notdefSource, 0, nullptr);
    if (!made->notdefFont) {
        destroyFontSource(made->notdefSource);
        made->notdefSource = nullptr;
    }
    return made->notdefFont;
}

bool FontEngineContext::isBuiltInFont(const SfntFont* font) const {
    return font != nullptr && m_supply != nullptr && m_supply->notdefFont == font;
}

SfntFont* FontEngineContext::findDeviceFontByName(FontError* err, const uint16_t* name, uint32_t length) {
    EngineDeviceFontCache* cache = deviceFontCache();
    if (!cache)
        return nullptr;
    DeviceFontRequest request{name, length, 0, 0};
    return findDeviceFont(err, cache, &request);
}

void FontEngineContext::purgeDeviceFontsIfUnlocked() {
    supply()->memoryStatusChange(TXgc::memoryStatusFreeRequest, TXgc::memoryStatusFreeRequest);
}

void FontEngineContext::releaseSupply() {
    delete m_supply;
    m_supply = nullptr;
}

void releaseFontEngineContext() { getFontEngineContext()->releaseSupply(); }
