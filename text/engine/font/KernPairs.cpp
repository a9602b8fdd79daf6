#include "text/engine/font/KernPairs.h"

namespace {

enum KernSite : uint32_t { kKernVersion = 1, kKernTooMany, kKernAlloc, kKernSubtablesAlloc, kKernCount };

constexpr uint32_t kAppleForm = 0x00010000;
// The smallest subtable header either form can have.
constexpr uint32_t kSubtableHeaderBytes = 6;

int32_t formatZeroValue(TableStream* s, FontError* err, const KernSubtable& table, uint32_t key) {
    int64_t low = 0, high = table.lastPair;
    uint32_t pairs = table.data + 8;
    while (low <= high && !*err) {
        int64_t middle = (low + high) / 2;
        uint32_t at = pairs + 6 * uint32_t(middle);
        uint32_t pairKey = s->readU32(s, err, at);
        if (pairKey == key)
            return s->readS16(s, err, at + 4);
        if (pairKey < key)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

// The class value of a glyph in a class table, or -1 outside it.
int64_t classValue(TableStream* s, FontError* err, uint32_t classTable, uint32_t glyph) {
    uint32_t first = s->readU16(s, err, classTable);
    uint32_t count = s->readU16(s, err, classTable + 2);
    if (glyph < first || glyph >= first + count || *err)
        return -1;
    return s->readU16(s, err, classTable + 4 + 2 * (glyph - first));
}

int32_t formatTwoValue(TableStream* s, FontError* err, const KernSubtable& table, uint32_t left, uint32_t right) {
    int64_t leftClass = classValue(s, err, table.start + s->readU16(s, err, table.data + 2), left);
    int64_t rightClass = classValue(s, err, table.start + s->readU16(s, err, table.data + 4), right);
    if (leftClass < 0 || rightClass < 0)
        return 0;
    return s->readS16(s, err, uint32_t(table.start + leftClass + rightClass));
}

}  // namespace

KernPairs* createKernPairs(FontAllocator* allocator, FontError* err, TableStream* kern) {
    if (*err)
        return nullptr;
    uint32_t first = kern->readU32(kern, err, 0);
    bool apple = first == kAppleForm;
    uint32_t count, offset;
    if (apple) {
        count = kern->readU32(kern, err, 4);
        offset = 8;
    } else if (first < 0x10000) {
        count = first;
        offset = 4;
    } else {
        setStatus(err, kFontKindMalformed, kFontModuleKern, kKernVersion);
        return nullptr;
    }
    if (*err || count == 0)
        return nullptr;
    if (count > 0x0FFFFFFF) {
        setStatus(err, kFontKindMalformed, kFontModuleKern, kKernTooMany);
        return nullptr;
    }
    // A count the table cannot hold is refused before anything is allocated:
    // the player's allocator aborts instead of failing.
    const uint32_t tableLength = kern->length(kern);
    if (tableLength < offset || count > (tableLength - offset) / kSubtableHeaderBytes) {
        setStatus(err, kFontKindMalformed, kFontModuleKern, kKernCount);
        return nullptr;
    }
    KernPairs* pairs = fontAllocZeroed<KernPairs>(allocator, err, kFontModuleKern, kKernAlloc);
    if (!pairs)
        return nullptr;
    pairs->allocator = allocator;
    pairs->stream = kern;
    pairs->subtableCount = count;
    pairs->subtables = fontAllocZeroed<KernSubtable>(allocator, err, kFontModuleKern, kKernSubtablesAlloc, count);
    if (!pairs->subtables) {
        destroyKernPairs(pairs);
        return nullptr;
    }
    bool anyUsable = false;
    uint32_t c = offset;
    for (uint32_t i = 0; i < count && !*err; ++i) {
        KernSubtable& table = pairs->subtables[i];
        uint32_t length, coverage, data;
        bool usable;
        if (apple) {
            length = kern->readU32(kern, err, c);
            coverage = kern->readU16(kern, err, c + 4);
            table.format = coverage & 0xFF;
            data = c + 8;
            usable = (coverage & 0xC000) == 0 && kern->readU16(kern, err, c + 6) == 0;
        } else {
            length = kern->readU16(kern, err, c + 2);
            coverage = kern->readU16(kern, err, c + 4);
            table.format = coverage >> 8;
            data = c + 6;
            usable = (coverage & 7) == 1;
        }
        table.start = c;
        if (usable && table.format == 0) {
            table.data = data;
            table.lastPair = int32_t(kern->readU16(kern, err, data)) - 1;
        } else if (usable && table.format == 2) {
            table.data = data;
            table.lastPair = -1;
        }
        anyUsable |= table.data != 0;
        // A length past the table ends the walk (the rest cannot be read)
        // rather than wrapping back into it.
        if (length > tableLength - c)
            break;
        c += length;
    }
    if (!anyUsable || *err) {
        destroyKernPairs(pairs);
        return nullptr;
    }
    return pairs;
}

void destroyKernPairs(KernPairs* pairs) {
    if (!pairs)
        return;
    pairs->allocator->free(pairs->allocator, pairs->subtables);
    pairs->allocator->free(pairs->allocator, pairs);
}

void kernPairValue(KernPairs* pairs, FontError* err, uint32_t left, uint32_t right, int32_t* x, int32_t* y) {
    *x = 0;
    *y = 0;
    uint32_t key = (left << 16) | (right & 0xFFFF);
    for (uint32_t i = 0; i < pairs->subtableCount; ++i) {
        const KernSubtable& table = pairs->subtables[i];
        if (table.data == 0)
            continue;
        if (table.format == 0)
            *x += formatZeroValue(pairs->stream, err, table, key);
        else
            *x += formatTwoValue(pairs->stream, err, table, left, right);
    }
}
