#include "text/engine/font/FontSource.h"

#include "text/engine/font/NotdefFont.h"
#include "text/engine/font/TableStream.h"

namespace {

enum MemorySourceSite : uint32_t { kMemorySourceAlloc = 1, kMemorySourceNoFont, kMemorySourceRead16, kMemorySourceRead32, kMemorySourceBounds };

constexpr uint32_t kCollectionTag = 0x74746366;  // "ttcf"

bool isSfntVersion(uint32_t tag) {
    return tag == 0x4F54544F /* OTTO */ || tag == 0x74727565 /* true */ || tag == 0x74797031 /* typ1 */ ||
           tag == 0x00010000;
}

uint32_t memoryRead16(FontError* err, FontSource* source, uint32_t offset) {
    if (uint64_t(offset) + 2 > source->length) {
        setStatus(err, kFontKindReadPastEnd, kFontModuleMemorySource, kMemorySourceRead16);
        return 0;
    }
    const uint8_t* p = source->data + offset;
    return (uint32_t(p[0]) << 8) | p[1];
}

uint32_t memoryRead32(FontError* err, FontSource* source, uint32_t offset) {
    if (uint64_t(offset) + 4 > source->length) {
        setStatus(err, kFontKindReadPastEnd, kFontModuleMemorySource, kMemorySourceRead32);
        return 0;
    }
    const uint8_t* p = source->data + offset;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

SfntTableRecord memoryFind(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag) {
    SfntTableRecord record;
    findSfntTable(&record, err, source, memoryRead16, memoryRead32, source->isCollection, fontIndex, tag);
    return record;
}

const uint8_t* memoryTableData(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag,
                               uint32_t* length) {
    SfntTableRecord record = memoryFind(err, source, fontIndex, tag);
    if (record.tag == 0 || *err)
        return nullptr;
    if (record.offset < source->length && source->length - record.offset >= record.length) {
        *length = record.length;
        return source->data + record.offset;
    }
    setStatus(err, kFontKindMalformed, kFontModuleMemorySource, kMemorySourceBounds);
    return nullptr;
}

bool memoryHasTable(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag) {
    return memoryFind(err, source, fontIndex, tag).tag != 0;
}

uint32_t memoryTableLength(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag) {
    return memoryFind(err, source, fontIndex, tag).length;
}

void releaseNothing(FontSource*) {}

void destroyMemorySource(FontSource* source) { source->allocator->free(source->allocator, source); }

}  // namespace

void probeSfntHeader(SfntHeaderInfo* info, FontError* err, FontSource* source, SfntHeaderRead16 read16,
                     SfntHeaderRead32 read32, int32_t fontIndex) {
    *info = SfntHeaderInfo{};
    if (*err)
        return;
    uint32_t tag = read32(err, source, 0);
    uint32_t directory = 0;
    info->fontCount = 1;
    if (tag == kCollectionTag) {
        info->fontCount = read32(err, source, 8);
        if (fontIndex >= 0 && uint32_t(fontIndex) < info->fontCount)
            directory = read32(err, source, 12 + 4 * uint32_t(fontIndex));
        tag = read32(err, source, directory);
        info->isCollection = 1;
    }
    // A directory whose records would pass 32 bits is not read: its sums
    // would wrap back to the file's start.
    if (isSfntVersion(tag) && uint64_t(directory) + 12 + 16 * uint64_t(0xFFFF) <= UINT32_MAX) {
        info->versionTag = tag;
        info->fontIndex = fontIndex;
        info->directoryOffset = directory;
        info->tableCount = uint16_t(read16(err, source, directory + 4));
    }
    if (*err) {
        uint32_t keepCollection = info->isCollection;
        *info = SfntHeaderInfo{};
        info->isCollection = int32_t(keepCollection);
    }
}

void findSfntTable(SfntTableRecord* record, FontError* err, FontSource* source, SfntHeaderRead16 read16,
                   SfntHeaderRead32 read32, int32_t isCollection, int32_t fontIndex, uint32_t tag) {
    *record = SfntTableRecord{};
    SfntHeaderInfo info;
    // A single font's directory is at 0 whatever index is asked.
    probeSfntHeader(&info, err, source, read16, read32, isCollection ? fontIndex : 0);
    for (uint32_t i = 0; i < info.tableCount && !*err; ++i) {
        uint32_t at = info.directoryOffset + 12 + 16 * i;
        if (read32(err, source, at) != tag)
            continue;
        uint32_t offset = read32(err, source, at + 8);
        uint32_t length = read32(err, source, at + 12);
        if (*err)
            return;
        *record = SfntTableRecord{tag, offset, length};
        return;
    }
}

FontSource* createMemoryFontSource(FontAllocator* allocator, FontError* err, const uint8_t* data, size_t length,
                                   int32_t kind, uint32_t* fontCount) {
    if (*err)
        return nullptr;
    FontSource* source = fontAllocZeroed<FontSource>(allocator, err, kFontModuleMemorySource, kMemorySourceAlloc);
    if (!source)
        return nullptr;
    source->kind = kind;
    source->getTableData = memoryTableData;
    source->hasTable = memoryHasTable;
    source->tableLength = memoryTableLength;
    source->openTable = openSourceTable;
    source->releaseTables = releaseNothing;
    source->destroy = destroyMemorySource;
    source->allocator = allocator;
    source->data = data;
    source->length = length;
    SfntHeaderInfo info;
    probeSfntHeader(&info, err, source, memoryRead16, memoryRead32, 0);
    source->isCollection = info.isCollection;
    if (info.fontCount == 0) {
        setStatus(err, kFontKindMalformed, kFontModuleMemorySource, kMemorySourceNoFont);
        destroyMemorySource(source);
        return nullptr;
    }
    if (fontCount)
        *fontCount = info.fontCount;
    return source;
}

FontSource* createNotdefFontSource(FontAllocator* allocator, FontError* err) {
    if (*err)
        return nullptr;
    return createMemoryFontSource(allocator, err, notdefFontData(), notdefFontLength(), kFontSourceMemory,
                                  nullptr);
}
