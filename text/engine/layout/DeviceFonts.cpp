#include "text/engine/layout/DeviceFonts.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/ioskit/CGFont.h"

namespace {

enum DeviceFontSite : uint32_t {
    kDeviceCacheAlloc = 1,
    kDeviceMapperAlloc,
    kDeviceEntryAlloc,
    kDeviceNameString,
    kDeviceNoFont,
    kDeviceNoOutlines,
    kDeviceSourceAlloc,
    kDeviceTableFont,
    kDeviceNodeAlloc,
};

struct PostScriptNames {
    const char* family;
    const char* styles[4];  // regular, bold, italic, bold italic
};

// Sorted by byte comparison of the family.
const PostScriptNames kPostScriptNames[] = {
    {"American Typewriter", {"AmericanTypewriter", "AmericanTypewriter-Bold", nullptr, nullptr}},
    {"Arial", {"ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT"}},
    {"Arial Hebrew", {"ArialHebrew", "ArialHebrew-Bold", nullptr, nullptr}},
    {"Arial Rounded MT Bold", {"ArialRoundedMTBold", nullptr, nullptr, nullptr}},
    {"Arial Unicode MS", {"ArialUnicodeMS", nullptr, nullptr, nullptr}},
    {"Courier", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
    {"Courier New", {"CourierNewPSMT", "CourierNewPS-BoldMT", "CourierNewPS-ItalicMT", "CourierNewPS-BoldItalicMT"}},
    {"DB LCD Temp", {"DBLCDTempBlack", nullptr, nullptr, nullptr}},
    {"Geeza Pro", {"GeezaPro", "GeezaPro-Bold", nullptr, nullptr}},
    {"Georgia", {"Georgia", "Georgia-Bold", "Georgia-Italic", "Georgia-BoldItalic"}},
    {"Heiti J", {"STHeitiJ-Light", "STHeitiJ-Medium", nullptr, nullptr}},
    {"Heiti K", {"STHeitiK-Light", "STHeitiK-Medium", nullptr, nullptr}},
    {"Heiti SC", {"STHeitiSC-Light", "STHeitiSC-Medium", nullptr, nullptr}},
    {"Heiti TC", {"STHeitiTC-Light", "STHeitiTC-Medium", nullptr, nullptr}},
    {"Helvetica", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"}},
    {"Helvetica Neue", {"HelveticaNeue", "HelveticaNeue-Bold", nullptr, nullptr}},
    {"Hiragino Kaku Gothic ProN", {"HiraKakuProN-W3", "HiraKakuProN-W6", nullptr, nullptr}},
    {"Marker Felt", {"MarkerFelt-Thin", "MarkerFelt-Wide", nullptr, nullptr}},
    {"Thonburi", {"Thonburi", "Thonburi-Bold", nullptr, nullptr}},
    {"Times New Roman",
     {"TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT", "TimesNewRomanPS-ItalicMT", "TimesNewRomanPS-BoldItalicMT"}},
    {"Trebuchet MS", {"TrebuchetMS", "TrebuchetMS-Bold", "TrebuchetMS-Italic", "Trebuchet-BoldItalic"}},
    {"Verdana", {"Verdana", "Verdana-Bold", "Verdana-Italic", "Verdana-BoldItalic"}},
};

// One fetched table, newest first.
struct TableNode {
    uint32_t tag;
    std::shared_ptr<const ioskit::CGTableData> data;
    TableNode* next;
};

struct SystemFontSource {
    FontSource base;  // first: the engine sees a FontSource
    std::string name;
    TableNode* tables;
};

SystemFontSource* systemSource(FontSource* source) { return reinterpret_cast<SystemFontSource*>(source); }

std::string utf8Name(const uint16_t* units, uint32_t length) {
    std::string out;
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void releaseSystemTables(FontSource* source) {
    SystemFontSource* self = systemSource(source);
    while (TableNode* node = self->tables) {
        self->tables = node->next;
        node->~TableNode();
        source->allocator->free(source->allocator, node);
    }
}

const uint8_t* systemTableData(FontError* err, FontSource* source, int32_t, uint32_t tag, uint32_t* length) {
    *length = 0;
    if (*err)
        return nullptr;
    SystemFontSource* self = systemSource(source);
    for (TableNode* node = self->tables; node; node = node->next) {
        if (node->tag == tag) {
            *length = uint32_t(node->data->length);
            return node->data->bytes;
        }
    }
    std::shared_ptr<ioskit::CGFont> font = ioskit::cgFontCreateWithFontName(self->name);
    if (!font) {
        setStatus(err, kFontKindNoSuchFont, kFontModuleDeviceSource, kDeviceTableFont);
        return nullptr;
    }
    std::shared_ptr<const ioskit::CGTableData> data = ioskit::cgFontCopyTableForTag(*font, tag);
    if (!data)
        return nullptr;
    void* block = source->allocator->alloc(source->allocator, sizeof(TableNode));
    if (!block) {
        setStatus(err, kFontKindOutOfMemory, kFontModuleDeviceSource, kDeviceNodeAlloc);
        return nullptr;
    }
    self->tables = new (block) TableNode{tag, data, self->tables};
    *length = uint32_t(data->length);
    return data->bytes;
}

bool systemHasTable(FontError*, FontSource* source, int32_t, uint32_t tag) {
    std::shared_ptr<ioskit::CGFont> font = ioskit::cgFontCreateWithFontName(systemSource(source)->name);
    if (!font)
        return false;
    std::vector<uint32_t> tags = ioskit::cgFontCopyTableTags(*font);
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

uint32_t systemTableLength(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag) {
    uint32_t length = 0;
    systemTableData(err, source, fontIndex, tag, &length);
    return length;
}

void destroySystemSource(FontSource* source) {
    releaseSystemTables(source);
    FontAllocator* allocator = source->allocator;
    SystemFontSource* self = systemSource(source);
    self->~SystemFontSource();
    allocator->free(allocator, self);
}

}  // namespace

struct DeviceFontEntry {
    uint16_t* name;
    uint32_t length;
    int32_t bold, italic;
    FontSource* source;
    SfntFont* font;
    DeviceFontEntry* next;
};

const char* postScriptName(const char* family, bool bold, bool italic) {
    const PostScriptNames* end = std::end(kPostScriptNames);
    const PostScriptNames* found = std::lower_bound(
        std::begin(kPostScriptNames), end, family,
        [](const PostScriptNames& entry, const char* key) { return std::strcmp(entry.family, key) < 0; });
    if (found == end || std::strcmp(found->family, family) != 0)
        return nullptr;
    return found->styles[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

const char* postScriptNameOr(const char* family, bool bold, bool italic) {
    const char* name = postScriptName(family, bold, italic);
    return name ? name : family;
}

EngineDeviceFontCache* createDeviceFontCache(FontAllocator* allocator, FontError* err, uint32_t flags) {
    if (*err)
        return nullptr;
    EngineDeviceFontCache* cache = fontAllocZeroed<EngineDeviceFontCache>(allocator, err, kFontModuleDeviceCache, kDeviceCacheAlloc);
    if (!cache)
        return nullptr;
    cache->allocator = allocator;
    cache->flags = flags;
    cache->mapper = fontAllocZeroed<NameMapper>(allocator, err, kFontModuleNameMapper, kDeviceMapperAlloc);
    if (!cache->mapper) {
        allocator->free(allocator, cache);
        return nullptr;
    }
    cache->mapper->allocator = allocator;
    return cache;
}

FontSource* createSystemFontSource(FontAllocator* allocator, FontError* err, int32_t,
                                   const DeviceFontRequest* request) {
    if (*err)
        return nullptr;
    std::string name = utf8Name(request->name, request->length);
    if (name.empty()) {
        setStatus(err, kFontKindNoSuchFont, kFontModuleDeviceSource, kDeviceNameString);
        return nullptr;
    }
    std::shared_ptr<ioskit::CGFont> font = ioskit::cgFontCreateWithFontName(name);
    if (!font) {
        setStatus(err, kFontKindNoSuchFont, kFontModuleDeviceSource, kDeviceNoFont);
        return nullptr;
    }
    std::vector<uint32_t> tags = ioskit::cgFontCopyTableTags(*font);
    font.reset();
    bool outlines = std::find(tags.begin(), tags.end(), sfntTag("CFF ")) != tags.end() ||
                    std::find(tags.begin(), tags.end(), sfntTag("glyf")) != tags.end();
    if (!outlines) {
        setStatus(err, kFontKindMalformed, kFontModuleDeviceSource, kDeviceNoOutlines);
        return nullptr;
    }
    void* block = allocator->alloc(allocator, sizeof(SystemFontSource));
    if (!block) {
        setStatus(err, kFontKindOutOfMemory, kFontModuleDeviceSource, kDeviceSourceAlloc);
        return nullptr;
    }
    SystemFontSource* source = new (block) SystemFontSource{};
    source->base.kind = kFontSourceSystem;
    source->base.getTableData = systemTableData;
    source->base.hasTable = systemHasTable;
    source->base.tableLength = systemTableLength;
    source->base.openTable = openSourceTable;
    source->base.releaseTables = releaseSystemTables;
    source->base.destroy = destroySystemSource;
    source->base.allocator = allocator;
    source->name = std::move(name);
    return &source->base;
}

SfntFont* findDeviceFont(FontError* err, EngineDeviceFontCache* cache, const DeviceFontRequest* original) {
    if (*err)
        return nullptr;
    DeviceFontRequest request = *original;
    // Step 1: a short ASCII family name becomes its style's PostScript name.
    if (request.length < 32 && std::all_of(request.name, request.name + request.length,
                                           [](uint16_t unit) { return unit < 128; })) {
        char family[32];
        for (uint32_t i = 0; i < request.length; ++i)
            family[i] = char(request.name[i]);
        family[request.length] = 0;
        if (const char* mapped = postScriptName(family, request.bold, request.italic)) {
            uint32_t length = uint32_t(std::strlen(mapped));
            for (uint32_t i = 0; i < length; ++i)
                cache->mapper->buffer[i] = uint8_t(mapped[i]);
            request.name = cache->mapper->buffer;
            request.length = length;
        }
    }
    for (DeviceFontEntry* entry = cache->entries; entry; entry = entry->next) {
        if (entry->length == request.length && entry->bold == request.bold && entry->italic == request.italic &&
            std::memcmp(entry->name, request.name, request.length * sizeof(uint16_t)) == 0)
            return entry->font;
    }
    FontAllocator* allocator = cache->allocator;
    FontSource* source = createSystemFontSource(allocator, err, 0, &request);
    FontStyleRequest style{request.bold != 0, request.italic != 0};
    SfntFont* font = source ? openSfntFont(allocator, err, source, 0, &style) : nullptr;
    DeviceFontEntry* entry = nullptr;
    uint16_t* name = nullptr;
    if (font) {
        entry = fontAllocZeroed<DeviceFontEntry>(allocator, err, kFontModuleDeviceCache, kDeviceEntryAlloc);
        name = entry ? fontAllocZeroed<uint16_t>(allocator, err, kFontModuleDeviceCache, kDeviceEntryAlloc,
                                                 request.length + 1)
                     : nullptr;
    }
    if (!name) {
        allocator->free(allocator, entry);
        closeSfntFont(font);
        destroyFontSource(source);
        return nullptr;
    }
    std::memcpy(name, request.name, request.length * sizeof(uint16_t));
    *entry = DeviceFontEntry{name, request.length, request.bold, request.italic, source, font, cache->entries};
    cache->entries = entry;
    return font;
}

void purgeDeviceFonts(EngineDeviceFontCache* cache) {
    for (DeviceFontEntry* entry = cache->entries; entry; entry = entry->next)
        purgeFontTables(entry->font);
}

void destroyDeviceFontCache(EngineDeviceFontCache* cache) {
    if (!cache)
        return;
    FontAllocator* allocator = cache->allocator;
    while (DeviceFontEntry* entry = cache->entries) {
        cache->entries = entry->next;
        closeSfntFont(entry->font);
        destroyFontSource(entry->source);
        allocator->free(allocator, entry->name);
        allocator->free(allocator, entry);
    }
    allocator->free(allocator, cache->mapper);
    allocator->free(allocator, cache);
}

std::shared_ptr<ioskit::CGFont> deviceCGFont(const SfntFont* font) {
    if (!font || font->source->kind != kFontSourceSystem)
        return nullptr;
    return ioskit::cgFontCreateWithFontName(systemSource(font->source)->name);
}

std::string deviceFontName(const SfntFont* font) {
    if (!font || font->source->kind != kFontSourceSystem)
        return {};
    return systemSource(font->source)->name;
}
