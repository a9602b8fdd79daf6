#include "text/engine/font/CharacterMap.h"

namespace {

enum CmapSite : uint32_t {
    kCmapArgument = 1,
    kCmapHeader,
    kCmapAlloc,
    kCmapRecordsAlloc,
    kCmapSubtableArgument,
    kCmapFormat,
    kCmapShortGrant,
    kCmapSubtableAlloc,
    kCmapVariationAlloc,
    kCmapVariationShort,
    kCmapVariationArgument,
};

// Reads inside a locked subtable: bounds-checked like a stream's readers
// (kind 6 and 0 past the end), without a call per read.
struct SubtableBytes {
    const uint8_t* data;
    uint64_t length;
    FontError* err;

    bool fits(uint64_t offset, uint64_t size) {
        if (offset + size <= length)
            return true;
        setStatus(err, kFontKindReadPastEnd, kFontModuleStream, 20);
        return false;
    }
    uint32_t u8(uint64_t at) { return fits(at, 1) ? data[at] : 0; }
    uint32_t u16(uint64_t at) { return fits(at, 2) ? (uint32_t(data[at]) << 8) | data[at + 1] : 0; }
    uint32_t u24(uint64_t at) {
        return fits(at, 3) ? (uint32_t(data[at]) << 16) | (uint32_t(data[at + 1]) << 8) | data[at + 2] : 0;
    }
    uint32_t u32(uint64_t at) {
        return fits(at, 4) ? (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                                 (uint32_t(data[at + 2]) << 8) | data[at + 3]
                           : 0;
    }
};

SubtableBytes bytesOf(const TableRange& range, FontError* err) {
    return SubtableBytes{range.pointer, range.pointer ? uint64_t(uint32_t(range.length)) : 0, err};
}

uint32_t lookupFormat0(CmapSubtable* sub, FontError* err, uint32_t c) {
    if (c > 255)
        return 0;
    return bytesOf(sub->range, err).u8(6 + c);
}

uint32_t lookupFormat2(CmapSubtable* sub, FontError* err, uint32_t c) {
    SubtableBytes b = bytesOf(sub->range, err);
    uint32_t low = c & 0xFF, high = (c >> 8) & 0xFF;
    uint32_t key = b.u16(6 + 2 * high);
    if (high == 0 && b.u16(6 + 2 * low) == 0)
        key = 0;
    uint64_t subheader = 518 + uint64_t(key);
    uint32_t firstCode = b.u16(subheader), entryCount = b.u16(subheader + 2);
    int32_t idDelta = int16_t(uint16_t(b.u16(subheader + 4)));
    uint32_t idRangeOffset = b.u16(subheader + 6);
    if (low < firstCode || low >= firstCode + entryCount)
        return 0;
    uint32_t glyph = b.u16(uint64_t(key) + 524 + idRangeOffset + 2 * (low - firstCode));
    return glyph == 0 || *err ? 0 : uint32_t(int32_t(glyph) + idDelta) & 0xFFFF;
}

// The search range of a character among segments or groups whose split
// indices were found at creation: ASCII, Latin-1, the rest.
void searchRange(const uint32_t* values, uint32_t c, int64_t* low, int64_t* high) {
    if (c <= 127) {
        *low = 0;
        *high = values[1];
    } else if (c <= 255) {
        *low = values[1];
        *high = values[2];
    } else {
        *low = values[2];
        *high = int64_t(values[0]) - 1;
    }
}

uint32_t lookupFormat4(CmapSubtable* sub, FontError* err, uint32_t c) {
    if (c > 0xFFFF)
        return 0;
    SubtableBytes b = bytesOf(sub->range, err);
    uint64_t segX2 = 2 * uint64_t(sub->values[0]);
    int64_t low, high;
    searchRange(sub->values, c, &low, &high);
    while (low <= high && !*err) {
        int64_t middle = (low + high) / 2;
        uint32_t end = b.u16(14 + 2 * middle);
        if (end < c) {
            low = middle + 1;
            continue;
        }
        uint32_t start = b.u16(16 + segX2 + 2 * middle);
        if (start > c) {
            high = middle - 1;
            continue;
        }
        uint32_t delta = b.u16(16 + 2 * segX2 + 2 * middle);
        uint64_t rangeAt = 16 + 3 * segX2 + 2 * middle;
        uint32_t rangeOffset = b.u16(rangeAt);
        if (rangeOffset == 0)
            return *err ? 0 : (c + delta) & 0xFFFF;
        uint32_t glyph = b.u16(rangeAt + rangeOffset + 2 * (c - start));
        return glyph == 0 || *err ? 0 : (glyph + delta) & 0xFFFF;
    }
    return 0;
}

uint32_t lookupFormat6(CmapSubtable* sub, FontError* err, uint32_t c) {
    uint32_t first = sub->values[0];
    if (c < first || c - first >= sub->values[1])
        return 0;
    return bytesOf(sub->range, err).u16(10 + 2 * uint64_t(c - first));
}

// A binary search over 12-byte groups (start, end, start glyph).
uint32_t searchGroups(SubtableBytes& b, uint64_t groups, int64_t low, int64_t high, uint32_t c) {
    while (low <= high && !*b.err) {
        int64_t middle = (low + high) / 2;
        uint64_t at = groups + 12 * uint64_t(middle);
        uint32_t start = b.u32(at), end = b.u32(at + 4);
        if (c < start)
            high = middle - 1;
        else if (c > end)
            low = middle + 1;
        else {
            uint32_t glyph = b.u32(at + 8);
            return *b.err ? 0 : (c - start + glyph) & 0xFFFF;
        }
    }
    return 0;
}

uint32_t lookupFormat8(CmapSubtable* sub, FontError* err, uint32_t c) {
    SubtableBytes b = bytesOf(sub->range, err);
    return searchGroups(b, 8208, 0, int64_t(sub->values[0]) - 1, c);
}

uint32_t lookupFormat10(CmapSubtable* sub, FontError* err, uint32_t c) {
    uint32_t first = sub->values[0];
    if (c < first || c - first >= sub->values[1])
        return 0;
    return bytesOf(sub->range, err).u16(20 + 2 * uint64_t(c - first));
}

uint32_t lookupFormat12(CmapSubtable* sub, FontError* err, uint32_t c) {
    SubtableBytes b = bytesOf(sub->range, err);
    int64_t low, high;
    searchRange(sub->values, c, &low, &high);
    return searchGroups(b, 16, low, high, c);
}

// The last index whose start is at most 127 and the last at most 255, among
// starts read by `startAt` while they stay at most 255.
template <typename StartAt>
void splitIndices(uint32_t count, StartAt startAt, uint32_t* values, FontError* err) {
    uint32_t ascii = 0, latin = 0;
    bool latinSeen = false;
    // A count larger than the subtable ends at the first read past it.
    for (uint32_t i = 0; i < count && !*err; ++i) {
        uint32_t start = startAt(i);
        if (start > 255)
            break;
        if (start <= 127)
            ascii = i;
        else {
            latin = i;
            latinSeen = true;
        }
    }
    values[1] = ascii;
    values[2] = latinSeen ? latin : ascii;
}

bool lockSubtable(CmapTable* table, FontError* err, uint32_t offset, uint32_t length, TableRange* range,
                  TableStream** bytes, uint32_t shortSite) {
    *range = TableRange{nullptr, int32_t(length > 0x7FFFFFFF ? 0x7FFFFFFF : length), offset, 0};
    table->stream->lockRange(table->stream, err, range);
    if (*err || uint32_t(range->length) < length) {
        setStatus(err, kFontKindReadPastEnd, kFontModuleCmap, shortSite);
        if (range->lockToken)
            table->stream->unlockRange(table->stream, range);
        return false;
    }
    *bytes = createBufferStream(table->allocator, err, range->pointer, range->length, 0);
    if (!*bytes) {
        if (range->lockToken)
            table->stream->unlockRange(table->stream, range);
        return false;
    }
    return true;
}

int keepMatchingSelector(void* context, uint32_t selector, uint32_t glyph, int) {
    uint32_t* wanted = static_cast<uint32_t*>(context);
    if (selector != wanted[0])
        return 1;
    wanted[1] = glyph;
    return 0;
}

}  // namespace

CmapTable* createCmapTable(FontAllocator* allocator, FontError* err, TableStream* stream) {
    if (*err)
        return nullptr;
    if (!allocator || !stream) {
        setStatus(err, kFontKindBadArgument, kFontModuleCmap, kCmapArgument);
        return nullptr;
    }
    uint32_t version = stream->readU16(stream, err, 0);
    uint32_t count = stream->readU16(stream, err, 2);
    if (*err)
        return nullptr;
    if (version != 0 || count == 0) {
        setStatus(err, kFontKindMalformed, kFontModuleCmap, kCmapHeader);
        return nullptr;
    }
    CmapTable* table = fontAllocZeroed<CmapTable>(allocator, err, kFontModuleCmap, kCmapAlloc);
    if (!table)
        return nullptr;
    table->allocator = allocator;
    table->stream = stream;
    table->numTables = count;
    table->records = fontAllocZeroed<CmapRecord>(allocator, err, kFontModuleCmap, kCmapRecordsAlloc, count);
    for (uint32_t i = 0; table->records && i < count && !*err; ++i) {
        table->records[i].offset = stream->readU32(stream, err, 8 + 8 * i);
        table->records[i].format = stream->readU16(stream, err, table->records[i].offset);
    }
    if (*err) {
        destroyCmapTable(table);
        return nullptr;
    }
    return table;
}

void destroyCmapTable(CmapTable* table) {
    if (!table)
        return;
    table->allocator->free(table->allocator, table->records);
    table->allocator->free(table->allocator, table);
}

void findCmapEncoding(CmapEncoding* out, CmapTable* table, FontError* err, uint32_t platformId,
                      uint32_t encodingId) {
    *out = CmapEncoding{-1, platformId, encodingId};
    TableStream* s = table->stream;
    for (uint32_t i = 0; i < table->numTables && !*err; ++i) {
        if (s->readU16(s, err, 4 + 8 * i) == platformId && s->readU16(s, err, 6 + 8 * i) == encodingId)
            out->index = int32_t(i);
    }
    if (*err)
        out->index = -1;
}

CmapSubtable* createCmapSubtable(CmapTable* table, FontError* err, int32_t index) {
    if (*err)
        return nullptr;
    if (!table || index < 0 || uint32_t(index) >= table->numTables) {
        setStatus(err, kFontKindBadArgument, kFontModuleCmap, kCmapSubtableArgument);
        return nullptr;
    }
    const CmapRecord& record = table->records[index];
    TableStream* s = table->stream;
    CmapLookup lookup;
    uint32_t length;
    switch (record.format) {
    case 0: lookup = lookupFormat0; break;
    case 2: lookup = lookupFormat2; break;
    case 4: lookup = lookupFormat4; break;
    case 6: lookup = lookupFormat6; break;
    case 8: lookup = lookupFormat8; break;
    case 10: lookup = lookupFormat10; break;
    case 12: lookup = lookupFormat12; break;
    default: setStatus(err, kFontKindUnsupported, kFontModuleCmap, kCmapFormat); return nullptr;
    }
    uint32_t lengthAt = 0;
    if (!tableOffset(record.offset, record.format < 8 ? 2 : 4, &lengthAt)) {
        setStatus(err, kFontKindReadPastEnd, kFontModuleCmap, kCmapShortGrant);
        return nullptr;
    }
    length = record.format < 8 ? s->readU16(s, err, lengthAt) : s->readU32(s, err, lengthAt);
    if (*err)
        return nullptr;
    CmapSubtable* sub = fontAllocZeroed<CmapSubtable>(table->allocator, err, kFontModuleCmap, kCmapSubtableAlloc);
    if (!sub)
        return nullptr;
    sub->lookup = lookup;
    if (!lockSubtable(table, err, record.offset, length, &sub->range, &sub->bytes, kCmapShortGrant)) {
        table->allocator->free(table->allocator, sub);
        return nullptr;
    }
    SubtableBytes b = bytesOf(sub->range, err);
    switch (record.format) {
    case 4: {
        uint32_t segX2 = b.u16(6);
        sub->values[0] = segX2 / 2;
        if (segX2 > 1)
            splitIndices(
                segX2 / 2, [&](uint32_t i) { return b.u16(16 + uint64_t(segX2) + 2 * i); }, sub->values, err);
        break;
    }
    case 6:
        sub->values[0] = b.u16(6);
        sub->values[1] = b.u16(8);
        break;
    case 8: sub->values[0] = b.u32(8204); break;
    case 10:
        sub->values[0] = b.u32(12);
        sub->values[1] = b.u32(16);
        break;
    case 12:
        sub->values[0] = b.u32(12);
        splitIndices(sub->values[0], [&](uint32_t i) { return b.u32(16 + 12 * uint64_t(i)); }, sub->values, err);
        break;
    default: break;
    }
    if (*err) {
        destroyCmapSubtable(table, sub);
        return nullptr;
    }
    return sub;
}

void destroyCmapSubtable(CmapTable* table, CmapSubtable* sub) {
    if (!sub)
        return;
    destroyTableStream(sub->bytes);
    if (sub->range.lockToken)
        table->stream->unlockRange(table->stream, &sub->range);
    table->allocator->free(table->allocator, sub);
}

uint32_t cmapLookup(CmapSubtable* sub, FontError* err, uint32_t character) {
    uint64_t& slot = sub->memo[character % CmapSubtable::kMemoSize];
    uint64_t key = uint64_t(character) + 1;
    if (!*err && slot >> 16 == key)
        return uint32_t(slot & 0xFFFF);
    uint32_t glyph = sub->lookup(sub, err, character);
    if (*err)
        return 0;
    if (glyph <= 0xFFFF)
        slot = key << 16 | glyph;
    return glyph;
}

VariationSubtable* createVariationSubtable(CmapTable* table, FontError* err, int32_t index) {
    if (*err || !table || index < 0 || uint32_t(index) >= table->numTables || table->records[index].format != 14)
        return nullptr;
    uint32_t offset = table->records[index].offset, lengthAt = 0;
    if (!tableOffset(offset, 2, &lengthAt)) {
        setStatus(err, kFontKindReadPastEnd, kFontModuleCmap, kCmapVariationShort);
        return nullptr;
    }
    uint32_t length = table->stream->readU32(table->stream, err, lengthAt);
    if (*err)
        return nullptr;
    VariationSubtable* variations =
        fontAllocZeroed<VariationSubtable>(table->allocator, err, kFontModuleCmap, kCmapVariationAlloc);
    if (!variations)
        return nullptr;
    if (!lockSubtable(table, err, offset, length, &variations->range, &variations->bytes, kCmapVariationShort)) {
        table->allocator->free(table->allocator, variations);
        return nullptr;
    }
    return variations;
}

void destroyVariationSubtable(CmapTable* table, VariationSubtable* variations) {
    if (!variations)
        return;
    destroyTableStream(variations->bytes);
    if (variations->range.lockToken)
        table->stream->unlockRange(table->stream, &variations->range);
    table->allocator->free(table->allocator, variations);
}

uint32_t variationGlyph(VariationSubtable* variations, FontError* err, CmapSubtable* chosen, uint32_t character,
                        uint32_t selector) {
    uint32_t wanted[2] = {selector, 0};
    forEachVariationSelector(variations, err, chosen, character, keepMatchingSelector, wanted);
    return wanted[1];
}

void forEachVariationSelector(VariationSubtable* variations, FontError* err, CmapSubtable* chosen,
                              uint32_t character, VariationCallback callback, void* context) {
    if (!variations || *err) {
        setStatus(err, kFontKindBadArgument, kFontModuleCmap, kCmapVariationArgument);
        return;
    }
    SubtableBytes b = bytesOf(variations->range, err);
    uint32_t count = b.u32(6);
    for (uint32_t i = 0; i < count && !*err; ++i) {
        uint64_t record = 10 + 11 * uint64_t(i);
        uint32_t selector = b.u24(record);
        uint32_t defaults = b.u32(record + 3), specials = b.u32(record + 7);
        bool isDefault = false;
        if (defaults) {
            int64_t low = 0, high = int64_t(b.u32(defaults)) - 1;
            while (low <= high && !*err) {
                int64_t middle = (low + high) / 2;
                uint64_t at = defaults + 4 + 4 * uint64_t(middle);
                uint32_t start = b.u24(at), extra = b.u8(at + 3);
                if (character < start)
                    high = middle - 1;
                else if (character > start + extra)
                    low = middle + 1;
                else {
                    isDefault = true;
                    break;
                }
            }
        }
        if (isDefault) {
            uint32_t glyph = chosen ? cmapLookup(chosen, err, character) : 0;
            if (*err || !callback(context, selector, glyph, 1))
                return;
            continue;
        }
        if (!specials)
            continue;
        int64_t low = 0, high = int64_t(b.u32(specials)) - 1;
        while (low <= high && !*err) {
            int64_t middle = (low + high) / 2;
            uint64_t at = specials + 4 + 5 * uint64_t(middle);
            uint32_t value = b.u24(at);
            if (character < value)
                high = middle - 1;
            else if (character > value)
                low = middle + 1;
            else {
                uint32_t glyph = b.u16(at + 3);
                if (*err || !callback(context, selector, glyph, 0))
                    return;
                break;
            }
        }
    }
}
