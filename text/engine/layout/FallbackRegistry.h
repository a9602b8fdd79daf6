// The font fallback registry: ordered lists of font names keyed by script
// and by character group, each list keyed by locale. A query walks the
// locale's parent chain (zh_HK, zh, the root) over the script's lists and
// then over the group's, and turns names into fonts through a loader (the
// device font cache).
#pragma once

#include <cstdint>

#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/LanguageRecords.h"

constexpr uint32_t kFallbackScriptSlots = 78;
constexpr uint32_t kFallbackGroupSlots = 97;

struct FallbackLoader {
    SfntFont* (*loadFont)(FallbackLoader* loader, FontAllocator* allocator, FontError* err, const uint16_t* name,
                          uint32_t length, void* clientData);
};

struct FallbackName;
struct FallbackLocaleList;

struct FallbackRegistry {
    uint32_t reserved;
    FontAllocator* allocator;
    FallbackLoader* loader;
    FallbackLocaleList* general;  // never filled here
    FallbackLocaleList* scripts[kFallbackScriptSlots];
    FallbackLocaleList* groups[kFallbackGroupSlots];
};

struct FallbackCursor {
    FontAllocator* allocator;
    FontError err;
    FallbackRegistry* registry;
    uint32_t script;  // kFallbackScriptSlots once the script lists are done
    uint32_t group;
    const FallbackName* current;
    const LanguageRecord* startLocale;
    const LanguageRecord* nextLocale;
    void* clientData;
};

FallbackRegistry* createFallbackRegistry(FontAllocator* allocator, FontError* err, FallbackLoader* loader);
void destroyFallbackRegistry(FallbackRegistry* registry, void (*generalValue)(void* value));
// Appends a name (UTF-16) to the list of a script (0-77) or group (0-96) and
// locale; allocation failures drop the name.
void addScriptFont(FallbackRegistry* registry, uint32_t script, const LanguageRecord* locale,
                   const uint16_t* name, uint32_t length);
void addGroupFont(FallbackRegistry* registry, uint32_t group, const LanguageRecord* locale, const uint16_t* name,
                  uint32_t length);
void installBuiltInFallbacks(FallbackRegistry* registry);

FallbackCursor* openFallbackCursor(FallbackRegistry* registry, uint32_t script, uint32_t firstCodePoint,
                                   const LanguageRecord* locale, void* clientData, FontError* err);
bool hasMore(const FallbackCursor* cursor);
// The next name's font; null when that name is not installed.
SfntFont* nextFont(FallbackCursor* cursor);
// The name nextFont will load next; null at the end.
const uint16_t* peekFallbackName(const FallbackCursor* cursor, uint32_t* length);
// Moves past that name without loading it (callers that open fonts by name
// themselves).
void skipFallbackName(FallbackCursor* cursor);
void closeFallbackCursor(FallbackCursor* cursor);
