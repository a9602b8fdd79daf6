#include "text/engine/layout/FallbackRegistry.h"

#include <cstring>
#include <initializer_list>

#include "text/engine/layout/CharacterGroups.h"

struct FallbackName {
    uint16_t* name;
    uint32_t length;
    FallbackName* next;
};

struct FallbackLocaleList {
    const LanguageRecord* locale;
    FallbackName* names;
    FallbackLocaleList* next;
};

namespace {

enum FallbackSite : uint32_t { kFallbackAlloc = 1, kFallbackAddAlloc, kFallbackCursorAlloc };

void addFont(FallbackRegistry* registry, FallbackLocaleList** slot, const LanguageRecord* locale,
             const uint16_t* name, uint32_t length) {
    FontAllocator* allocator = registry->allocator;
    FontError err = 0;
    FallbackLocaleList* list = *slot;
    while (list && list->locale != locale)
        list = list->next;
    FallbackName* node = fontAllocZeroed<FallbackName>(allocator, &err, kFontModuleFallback, kFallbackAddAlloc);
    uint16_t* copy = node ? fontAllocZeroed<uint16_t>(allocator, &err, kFontModuleFallback, kFallbackAddAlloc,
                                                      length + 1)
                          : nullptr;
    if (!list && copy) {
        list = fontAllocZeroed<FallbackLocaleList>(allocator, &err, kFontModuleFallback, kFallbackAddAlloc);
        if (list) {
            *list = FallbackLocaleList{locale, nullptr, *slot};
            *slot = list;
        }
    }
    if (!list || !copy) {
        allocator->free(allocator, copy);
        allocator->free(allocator, node);
        return;
    }
    std::memcpy(copy, name, length * sizeof(uint16_t));
    *node = FallbackName{copy, length, nullptr};
    FallbackName** end = &list->names;
    while (*end)
        end = &(*end)->next;
    *end = node;
}

void freeLists(FontAllocator* allocator, FallbackLocaleList* list) {
    while (list) {
        FallbackLocaleList* next = list->next;
        for (FallbackName* name = list->names; name;) {
            FallbackName* following = name->next;
            allocator->free(allocator, name->name);
            allocator->free(allocator, name);
            name = following;
        }
        allocator->free(allocator, list);
        list = next;
    }
}

// The list of the first locale in the chain from `from` that the slot has.
const FallbackLocaleList* listOnChain(FallbackLocaleList* slot, const LanguageRecord* from,
                                      const LanguageRecord** after) {
    for (const LanguageRecord* locale = from; locale; locale = languageFallback(locale)) {
        for (FallbackLocaleList* list = slot; list; list = list->next) {
            if (list->locale == locale) {
                *after = languageFallback(locale);
                return list;
            }
        }
    }
    return nullptr;
}

void advanceToList(FallbackCursor* cursor) {
    FallbackRegistry* registry = cursor->registry;
    cursor->current = nullptr;
    while (cursor->script < kFallbackScriptSlots) {
        const FallbackLocaleList* list =
            listOnChain(registry->scripts[cursor->script], cursor->nextLocale, &cursor->nextLocale);
        if (list) {
            cursor->current = list->names;
            return;
        }
        cursor->script = kFallbackScriptSlots;
        cursor->nextLocale = cursor->startLocale;
    }
    if (cursor->group < kFallbackGroupSlots && cursor->nextLocale) {
        const FallbackLocaleList* list =
            listOnChain(registry->groups[cursor->group], cursor->nextLocale, &cursor->nextLocale);
        if (list)
            cursor->current = list->names;
        else
            cursor->nextLocale = nullptr;
    }
}

void addAscii(FallbackRegistry* registry, bool script, uint32_t key, const LanguageRecord* locale,
              const char* name) {
    uint16_t units[64];
    uint32_t length = uint32_t(std::strlen(name));
    for (uint32_t i = 0; i < length; ++i)
        units[i] = uint8_t(name[i]);
    if (script)
        addScriptFont(registry, key, locale, units, length);
    else
        addGroupFont(registry, key, locale, units, length);
}

const LanguageRecord* locale(const char* tag) { return parseLanguageTag(tag, std::strlen(tag)); }

}  // namespace

FallbackRegistry* createFallbackRegistry(FontAllocator* allocator, FontError* err, FallbackLoader* loader) {
    if (*err)
        return nullptr;
    FallbackRegistry* registry =
        fontAllocZeroed<FallbackRegistry>(allocator, err, kFontModuleFallback, kFallbackAlloc);
    if (!registry)
        return nullptr;
    registry->allocator = allocator;
    registry->loader = loader;
    return registry;
}

void destroyFallbackRegistry(FallbackRegistry* registry, void (*)(void*)) {
    if (!registry)
        return;
    FontAllocator* allocator = registry->allocator;
    freeLists(allocator, registry->general);
    for (FallbackLocaleList* list : registry->scripts)
        freeLists(allocator, list);
    for (FallbackLocaleList* list : registry->groups)
        freeLists(allocator, list);
    allocator->free(allocator, registry);
}

void addScriptFont(FallbackRegistry* registry, uint32_t script, const LanguageRecord* locale,
                   const uint16_t* name, uint32_t length) {
    if (script < kFallbackScriptSlots)
        addFont(registry, &registry->scripts[script], locale, name, length);
}

void addGroupFont(FallbackRegistry* registry, uint32_t group, const LanguageRecord* locale, const uint16_t* name,
                  uint32_t length) {
    if (group < kFallbackGroupSlots)
        addFont(registry, &registry->groups[group], locale, name, length);
}

void installBuiltInFallbacks(FallbackRegistry* registry) {
    const LanguageRecord* root = defaultLanguageRecord();
    auto scripts = [&](std::initializer_list<uint32_t> keys, const LanguageRecord* where,
                       std::initializer_list<const char*> names) {
        for (uint32_t key : keys)
            for (const char* name : names)
                addAscii(registry, true, key, where, name);
    };
    auto groups = [&](std::initializer_list<uint32_t> keys, const LanguageRecord* where,
                      std::initializer_list<const char*> names) {
        for (uint32_t key : keys)
            for (const char* name : names)
                addAscii(registry, false, key, where, name);
    };
    const char* tnr = "Times New Roman";
    const char* aum = "Arial Unicode MS";
    const char* heitiTC = "Heiti TC";
    const char* heitiSC = "Heiti SC";
    const char* hiragino = "Hiragino Kaku Gothic ProN";
    scripts({1, 13, 20, 26, 35}, root, {tnr});
    scripts({23}, root, {"AppleGothic", tnr});
    scripts({2, 17, 34}, root, {aum});
    scripts({60}, root, {"Thonburi", aum});
    groups({0, 1, 2, 5}, root, {tnr});
    groups({6}, root, {tnr, aum});
    groups({20}, root, {"Thonburi", aum});
    groups({21}, root, {aum});
    groups({44, 45, 60}, root, {tnr, heitiTC, heitiSC, hiragino, aum});
    groups({46, 47}, root, {tnr, tnr, heitiTC, heitiSC, hiragino, aum});
    groups({52, 55, 56, 61, 96}, root, {tnr, heitiTC, heitiSC, hiragino});
    const std::initializer_list<uint32_t> cjk = {44, 45, 46, 47, 52, 55, 56, 60, 61, 96};
    for (const char* chinese : {"zh_HK", "zh_TW", "zh_MO"})
        groups(cjk, locale(chinese), {heitiTC});
    groups(cjk, locale("zh_CN"), {heitiSC});
    groups(cjk, locale("ja"), {hiragino, "Heiti J"});
    groups(cjk, locale("ko"), {"AppleGothic", "Heiti K"});
    groups({57}, locale("zh_CN"), {heitiSC});
    groups({57}, root, {heitiTC});
    groups({53, 58}, root, {hiragino});
    groups({48}, root, {aum});
}

FallbackCursor* openFallbackCursor(FallbackRegistry* registry, uint32_t script, uint32_t firstCodePoint,
                                   const LanguageRecord* locale, void* clientData, FontError* err) {
    if (*err)
        return nullptr;
    FallbackCursor* cursor =
        fontAllocZeroed<FallbackCursor>(registry->allocator, err, kFontModuleFallback, kFallbackCursorAlloc);
    if (!cursor)
        return nullptr;
    cursor->allocator = registry->allocator;
    cursor->registry = registry;
    cursor->script = script < kFallbackScriptSlots ? script : kFallbackScriptSlots;
    cursor->group = characterGroup(firstCodePoint);
    cursor->startLocale = cursor->nextLocale = locale ? locale : defaultLanguageRecord();
    cursor->clientData = clientData;
    advanceToList(cursor);
    return cursor;
}

bool hasMore(const FallbackCursor* cursor) { return cursor->current != nullptr; }

const uint16_t* peekFallbackName(const FallbackCursor* cursor, uint32_t* length) {
    *length = cursor->current ? cursor->current->length : 0;
    return cursor->current ? cursor->current->name : nullptr;
}

void skipFallbackName(FallbackCursor* cursor) {
    if (!cursor->current)
        return;
    cursor->current = cursor->current->next;
    if (!cursor->current)
        advanceToList(cursor);
}

SfntFont* nextFont(FallbackCursor* cursor) {
    const FallbackName* name = cursor->current;
    if (!name)
        return nullptr;
    skipFallbackName(cursor);
    FallbackLoader* loader = cursor->registry->loader;
    cursor->err = 0;
    return loader->loadFont(loader, cursor->allocator, &cursor->err, name->name, name->length, cursor->clientData);
}

void closeFallbackCursor(FallbackCursor* cursor) {
    if (cursor)
        cursor->allocator->free(cursor->allocator, cursor);
}
