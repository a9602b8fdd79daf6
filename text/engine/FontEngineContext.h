// FontEngineContext: the process-wide font engine (one FreeType library, made
// on first use and never destroyed), its allocator with the three memory
// callbacks, and the registry of the fonts it has opened. It also supplies
// the sfnt engine: its allocator callbacks (the platform's heap: the context
// outlives the page heaps of players), the device font cache, the fallback registry with the
// built-in lists and the built-in notdef font, made on first use and released
// by releaseFontEngineContext; a memory-status listener purges the device
// fonts when the heap asks for memory and TextEngineLock is free. Every use of the
// engine's fonts, scalers and this registry happens under TextEngineLock;
// the registry's list is also kept under a mutex of its own, since fonts are
// opened and closed on the main thread while paint threads may render.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "text/engine/layout/FontError.h"

struct FT_LibraryRec_;
struct FT_MemoryRec_;
class FontEngineFont;
struct EngineDeviceFontCache;
struct FallbackRegistry;
struct SfntFont;
struct FontSource;
class FontEngineSupply;

// The engine's error codes (0 means success).
enum FontEngineError : int {
    kFontEngineOk = 0,
    kFontEngineOutOfMemory = 1,
    kFontEngineBadFont = 2,
    kFontEngineBadArgument = 3,
    kFontEngineNoGlyph = 4,
    kFontEngineUnsupported = 5,
};

class FontEngineContext {
public:
    using AllocateHook = void (*)(FontEngineContext* context, size_t bytes);
    using FreeHook = void (*)(FontEngineContext* context, void* block);
    using PurgeHook = void (*)(FontEngineContext* context, void* unused, int skip);

    // The engine's blocks: the allocation hook hears of each request; a
    // failed allocation calls the purge hook (skip 0) and tries once more;
    // null when that fails too.
    void* allocate(size_t bytes);
    void* reallocate(void* block, size_t bytes);
    void free(void* block);
    void setMemoryCallbacks(AllocateHook allocate, FreeHook release, PurgeHook purge);
    // Where blocks come from, replaceable so that tests can make an
    // allocation fail; the platform's malloc by default.
    void setBlockSource(void* (*source)(size_t));

    // Every font the engine knows drops its cached outlines.
    void releaseCachedTables();

    FT_LibraryRec_* library() const { return m_library; }

    // The registry of open fonts (FontEngineFont registers itself).
    void addFont(FontEngineFont* font);
    void removeFont(FontEngineFont* font);

    // The sfnt engine's supply, made on first use (main thread). A failure
    // while making it is left in `status` for the caller to raise.
    FontAllocator* fontAllocator();
    EngineDeviceFontCache* deviceFontCache();
    FallbackRegistry* fallbackRegistry();
    FontError supplyStatus();
    // The built-in notdef font, opened once; null with `err` set when it
    // cannot be.
    SfntFont* builtInFont(FontError* err);
    // Whether the font is the built-in notdef font (never opens it).
    bool isBuiltInFont(const SfntFont* font) const;
    // A device font by name in its regular style.
    SfntFont* findDeviceFontByName(FontError* err, const uint16_t* name, uint32_t length);
    // The heap's request to free memory (what the listener does).
    void purgeDeviceFontsIfUnlocked();
    // Releases the supply (platform shutdown); the next use makes it anew.
    void releaseSupply();

private:
    friend FontEngineContext* getFontEngineContext();
    FontEngineContext();

    FT_LibraryRec_* m_library = nullptr;
    FT_MemoryRec_* m_memory = nullptr;
    AllocateHook m_allocateHook = nullptr;
    FreeHook m_freeHook = nullptr;
    PurgeHook m_purgeHook = nullptr;
    void* (*m_blockSource)(size_t) = nullptr;
    std::mutex m_fontsMutex;
    FontEngineFont* m_fonts = nullptr;
    FontEngineSupply* m_supply = nullptr;
    FontEngineSupply* supply();
};

// The process's engine, made on first use with the text engine's memory
// callbacks (nothing on allocation, the platform's free, the cache purge).
FontEngineContext* getFontEngineContext();
// Platform shutdown: releases the sfnt engine's supply of the process's
// engine.
void releaseFontEngineContext();
