// Script, language system and feature selection over a layout table's
// ScriptList, FeatureList and LookupList.
#include "text/engine/otl/FeatureSelection.h"

#include "text/engine/layout/FontError.h"

namespace {

enum SelectionSite : uint32_t {
    kSiteSelectArgs = 10,
    kSiteSelectAlloc = 11,
    kSiteTooManyFeatures = 12,
    kSiteCollectAlloc = 13,
    kSiteEmptyArgs = 14,
};

constexpr uint32_t kTagDflt = sfntTag("DFLT");
constexpr uint32_t kTagDfltLang = sfntTag("dflt");
constexpr uint32_t kTagVert = sfntTag("vert");

// The Script table of the tag, else of "DFLT"; 0 for none.
uint32_t findScriptTable(TableStream* t, FontError* err, uint32_t scriptTag) {
    uint32_t list = t->readU16(t, err, 4);
    if (!list)
        return 0;
    uint32_t count = t->readU16(t, err, list);
    uint32_t fallback = 0;
    for (uint32_t i = 0; i < count && !*err; ++i) {
        uint32_t tag = t->readU32(t, err, list + 2 + 6 * i);
        uint32_t offset = t->readU16(t, err, list + 6 + 6 * i);
        if (tag == scriptTag)
            return offset ? list + offset : 0;
        if (tag == kTagDflt && !fallback && offset)
            fallback = list + offset;
    }
    return fallback;
}

bool loadFeature(FontAllocator* allocator, FontError* err, TableStream* t, uint32_t index, FeatureEntry* entry) {
    uint32_t list = t->readU16(t, err, 6);
    *entry = {0, 0, nullptr};
    if (!list || index >= t->readU16(t, err, list))
        return true;
    uint32_t record = list + 2 + 6 * index;
    entry->tag = t->readU32(t, err, record);
    uint32_t feature = list + t->readU16(t, err, record + 4);
    uint32_t count = t->readU16(t, err, feature + 2);
    if (count == 0 || *err)
        return true;
    auto* lookups = static_cast<uint16_t*>(allocator->alloc(allocator, 2 * size_t(count)));
    if (!lookups) {
        setStatus(err, kFontKindOutOfMemory, kFontModuleLayout, kSiteSelectAlloc);
        return false;
    }
    bool ascending = true;
    for (uint32_t i = 0; i < count; ++i) {
        lookups[i] = uint16_t(t->readU16(t, err, feature + 4 + 2 * i));
        if (i && lookups[i] < lookups[i - 1])
            ascending = false;
    }
    if (!ascending)
        for (uint32_t i = 1; i < count; ++i)
            for (uint32_t j = i; j > 0 && lookups[j] < lookups[j - 1]; --j) {
                uint16_t swap = lookups[j];
                lookups[j] = lookups[j - 1];
                lookups[j - 1] = swap;
            }
    entry->lookupCount = uint16_t(count);
    entry->lookups = lookups;
    return true;
}

// A zero tag, or one an earlier request already asked for, adds nothing.
bool requestCounts(const uint32_t* features, uint32_t r) {
    if (!features[r])
        return false;
    for (uint32_t k = 0; k < r; ++k)
        if (features[k] == features[r])
            return false;
    return true;
}

// The first FeatureRecord with the tag, whichever script uses it; -1.
int32_t findFeatureIndex(TableStream* t, FontError* err, uint32_t tag) {
    uint32_t list = t->readU16(t, err, 6);
    if (!list)
        return -1;
    uint32_t count = t->readU16(t, err, list);
    for (uint32_t i = 0; i < count && !*err; ++i)
        if (t->readU32(t, err, list + 2 + 6 * i) == tag)
            return int32_t(i);
    return -1;
}

}  // namespace

FeatureSelection* selectFeatures(FontAllocator* allocator, FontError* err, TableStream* t, uint32_t scriptTag,
                                 uint32_t languageTag, bool vertFallback) {
    if (!allocator || !t) {
        setStatus(err, kFontKindBadArgument, kFontModuleLayout, kSiteSelectArgs);
        return nullptr;
    }
    auto* selection = fontAllocZeroed<FeatureSelection>(allocator, err, kFontModuleLayout, kSiteSelectAlloc);
    if (!selection)
        return nullptr;
    *selection = {t->readU16(t, err, 8), scriptTag, languageTag, 0, nullptr, allocator};
    uint32_t script = findScriptTable(t, err, scriptTag);
    uint32_t langSys = 0;
    if (script) {
        uint32_t defaultOffset = t->readU16(t, err, script);
        if (languageTag != kTagDfltLang) {
            uint32_t count = t->readU16(t, err, script + 2);
            for (uint32_t i = 0; i < count && !*err; ++i)
                if (t->readU32(t, err, script + 4 + 6 * i) == languageTag) {
                    uint32_t offset = t->readU16(t, err, script + 8 + 6 * i);
                    langSys = offset ? script + offset : 0;
                    break;
                }
        }
        if (!langSys && defaultOffset)
            langSys = script + defaultOffset;
    }
    uint32_t count = langSys ? t->readU16(t, err, langSys + 4) : 0;
    if (*err)
        return selection;
    // One spare entry for the vertical fallback.
    selection->features = fontAllocZeroed<FeatureEntry>(allocator, err, kFontModuleLayout, kSiteSelectAlloc, count + 1);
    if (!selection->features)
        return selection;
    bool hasVert = false;
    for (uint32_t i = 0; i < count && !*err; ++i) {
        FeatureEntry* entry = &selection->features[selection->count];
        if (!loadFeature(allocator, err, t, t->readU16(t, err, langSys + 6 + 2 * i), entry))
            return selection;
        hasVert |= entry->tag == kTagVert;
        ++selection->count;
    }
    if (vertFallback && !hasVert && !*err) {
        int32_t index = findFeatureIndex(t, err, kTagVert);
        if (index >= 0) {
            if (selection->count >= 65534) {
                setStatus(err, kFontKindMalformed, kFontModuleLayout, kSiteTooManyFeatures);
                return selection;
            }
            if (loadFeature(allocator, err, t, uint32_t(index), &selection->features[selection->count]))
                ++selection->count;
        }
    }
    return selection;
}

LookupSet* collectLookups(FontAllocator* allocator, FontError* err, TableStream* t,
                          const FeatureSelection* selection, const uint32_t* features, uint32_t count) {
    uint32_t total = 0;
    for (uint32_t r = 0; r < count; ++r) {
        if (!requestCounts(features, r))
            continue;
        for (uint32_t f = 0; f < selection->count; ++f)
            if (selection->features[f].tag == features[r]) {
                total += selection->features[f].lookupCount;
                break;
            }
    }
    auto* set = fontAllocZeroed<LookupSet>(allocator, err, kFontModuleLayout, kSiteCollectAlloc);
    if (!set)
        return nullptr;
    if (total) {
        set->entries = fontAllocZeroed<LookupSetEntry>(allocator, err, kFontModuleLayout, kSiteCollectAlloc, total);
        if (!set->entries) {
            allocator->free(allocator, set);
            return nullptr;
        }
    }
    uint32_t contributors = 0;
    for (uint32_t r = 0; r < count; ++r) {
        if (!requestCounts(features, r))
            continue;
        for (uint32_t f = 0; f < selection->count; ++f) {
            const FeatureEntry& entry = selection->features[f];
            if (entry.tag != features[r])
                continue;
            contributors += entry.lookupCount ? 1 : 0;
            for (uint32_t k = 0; k < entry.lookupCount; ++k)
                set->entries[set->count++] = {0, entry.lookups[k], uint16_t(r)};
            break;
        }
    }
    if (contributors > 1)
        for (uint32_t i = 1; i < set->count; ++i)
            for (uint32_t j = i; j > 0 && set->entries[j].lookupIndex < set->entries[j - 1].lookupIndex; --j) {
                LookupSetEntry swap = set->entries[j];
                set->entries[j] = set->entries[j - 1];
                set->entries[j - 1] = swap;
            }
    uint32_t list = selection->lookupList;
    for (uint32_t i = 0; i < set->count; ++i)
        set->entries[i].lookupOffset = list + t->readU16(t, err, list + 2 + 2 * set->entries[i].lookupIndex);
    return set;
}

bool lookupSetNotEmpty(FontError* err, const LookupSet* set) {
    if (!set) {
        setStatus(err, kFontKindBadArgument, kFontModuleLayout, kSiteEmptyArgs);
        return false;
    }
    return set->count > 0;
}

void freeFeatureSelection(FeatureSelection* selection) {
    if (!selection)
        return;
    for (uint32_t i = 0; i < selection->count; ++i)
        selection->allocator->free(selection->allocator, selection->features[i].lookups);
    selection->allocator->free(selection->allocator, selection->features);
    selection->allocator->free(selection->allocator, selection);
}

void freeLookupSet(FontAllocator* allocator, LookupSet* set) {
    if (!set)
        return;
    allocator->free(allocator, set->entries);
    allocator->free(allocator, set);
}
