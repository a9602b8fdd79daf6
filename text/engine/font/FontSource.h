// FontSource: where a font's sfnt tables live. The memory source reads the
// table directory of sfnt data held in memory (an embedded font, the
// built-in notdef font); the device-font source fetches tables from the
// platform one tag at a time and fills the same slots. Sources only find
// tables: nothing here reads their contents beyond the sfnt and collection
// headers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/engine/layout/FontError.h"

struct TableStream;

enum FontSourceKind : int32_t {
    kFontSourceMemory = 0,
    kFontSourceSystem = 1,
};

struct FontSource {
    int32_t kind;
    // The bytes of a table, bounds-checked against the data; null when the
    // table is absent (no error) or does not fit (kind 7).
    const uint8_t* (*getTableData)(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag,
                                   uint32_t* length);
    bool (*hasTable)(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag);
    uint32_t (*tableLength)(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag);
    TableStream* (*openTable)(FontAllocator* allocator, FontError* err, FontSource* source, int32_t fontIndex,
                              uint32_t tag);
    // Drops the tables the source keeps (only the device source keeps any).
    void (*releaseTables)(FontSource* source);
    void (*destroy)(FontSource* source);
    FontAllocator* allocator;
    const uint8_t* data;  // the font data (not owned)
    size_t length;
    int32_t isCollection;
};

struct SfntHeaderInfo {
    uint32_t fontCount;
    int32_t fontIndex;
    uint32_t versionTag;
    uint32_t directoryOffset;
    uint16_t tableCount;
    uint16_t reserved;
    int32_t isCollection;
};

struct SfntTableRecord {
    uint32_t tag;
    uint32_t offset;
    uint32_t length;
};

// The readers a probe uses: they check the data's bounds and record kind 6.
using SfntHeaderRead16 = uint32_t (*)(FontError* err, FontSource* source, uint32_t offset);
using SfntHeaderRead32 = uint32_t (*)(FontError* err, FontSource* source, uint32_t offset);

void probeSfntHeader(SfntHeaderInfo* info, FontError* err, FontSource* source, SfntHeaderRead16 read16,
                     SfntHeaderRead32 read32, int32_t fontIndex);
void findSfntTable(SfntTableRecord* record, FontError* err, FontSource* source, SfntHeaderRead16 read16,
                   SfntHeaderRead32 read32, int32_t isCollection, int32_t fontIndex, uint32_t tag);

// Over sfnt data or a "ttcf" collection in memory; the data must outlive the
// source. Null (kind 7) for data that declare no font.
FontSource* createMemoryFontSource(FontAllocator* allocator, FontError* err, const uint8_t* data, size_t length,
                                   int32_t kind, uint32_t* fontCount);
// Over the built-in notdef font.
FontSource* createNotdefFontSource(FontAllocator* allocator, FontError* err);

// Destroys a source, accepting null.
inline void destroyFontSource(FontSource* source) {
    if (source)
        source->destroy(source);
}
