// Opening a CFF table: header, INDEXes, the Top DICT and the Private DICT,
// and the per-glyph Font DICT of CID-keyed fonts.
#include "text/engine/cff/CFFFont.h"

#include <cstring>

#include "text/engine/cff/CFFRead.h"

namespace {

enum CFFFontSite : uint32_t {
    kSiteAlloc = 1,
    kSiteVersion = 2,
    kSiteNameCount = 3,
    kSiteNoCharStrings = 4,
    kSiteFdCount = 5,
    kSiteNoPrivate = 6,
    kSiteOffSize = 7,
    kSiteItem = 8,
    kSiteFdSelect = 9,
    kSiteFdIndex = 10,
    kSiteSubrsOffset = 11,
    kSiteIndexRange = 12,
};

constexpr int32_t kDefaultFontMatrix[6] = {1073742, 0, 0, 1073742, 0, 0};  // 0.001 0 0 0.001 0 0 in 2.30

bool fail(CFFFont* font, uint32_t site) {
    setStatus(font->err, kFontKindMalformed, kFontModuleCff, site);
    return false;
}

// The Private DICT the Top or Font DICT named, and its Subrs. The DICT
// refuses a negative offset or size, so their sum stays within 32 bits; the
// Subrs offset, relative to the Private DICT, must not be negative either
// (its sum would wrap to a place before the DICT).
bool loadPrivate(CFFFont* font) {
    if (font->privateOffset < 0)
        return fail(font, kSiteNoPrivate);
    const uint32_t start = uint32_t(font->privateOffset);
    font->subrsOffset = 0;
    parseCFFDict(font, start, start + uint32_t(font->privateSize));
    font->localSubrs = {};
    if (font->subrsOffset < 0)
        return fail(font, kSiteSubrsOffset);
    if (font->subrsOffset && !*font->err)
        readCFFIndex(font, start + uint32_t(font->subrsOffset), &font->localSubrs);
    return !*font->err;
}

}  // namespace

uint32_t readCFFIndex(CFFFont* font, uint32_t position, CFFIndex* out) {
    *out = {};
    out->count = cffU16(font, position);
    if (out->count == 0)
        return position + 2;
    out->offSize = cffU8(font, position + 2);
    if (out->offSize < 1 || out->offSize > 4) {
        fail(font, kSiteOffSize);
        out->offSize = 1;
    }
    // The offsets and the data they lead to must stay within 32 bits: past
    // them a sum would wrap back into the font's bytes.
    const uint64_t afterOffsets = uint64_t(position) + 3 + uint64_t(out->count + 1) * out->offSize;
    if (afterOffsets > UINT32_MAX) {
        fail(font, kSiteIndexRange);
        *out = {};
        return position;
    }
    out->offsets = position + 3;
    out->data = uint32_t(afterOffsets) - 1;
    const uint64_t end =
        uint64_t(out->data) + cffOffset(font, out->offsets + out->count * out->offSize, out->offSize);
    if (end > UINT32_MAX) {
        fail(font, kSiteIndexRange);
        *out = {};
        return position;
    }
    return uint32_t(end);
}

void cffIndexItem(uint32_t* position, uint32_t* length, CFFFont* font, const CFFIndex* index, uint32_t i) {
    *position = *length = 0;
    if (i >= index->count) {
        fail(font, kSiteItem);
        return;
    }
    uint32_t from = cffOffset(font, index->offsets + i * index->offSize, index->offSize);
    uint32_t to = cffOffset(font, index->offsets + (i + 1) * index->offSize, index->offSize);
    if (to < from || uint64_t(index->data) + to > UINT32_MAX) {
        fail(font, kSiteItem);
        return;
    }
    *position = index->data + from;
    *length = to - from;
}

void resetPrivateValues(CFFPrivateValues* v) {
    std::memset(v, 0, sizeof *v);
    v->stdHW = v->stdVW = -1;
    v->blueScale = 2597;  // 0.039625
    v->blueShift = 7 << 16;
    v->blueFuzz = 1 << 16;
}

CFFFont* openCFFFont(FontAllocator* allocator, FontError* err, const CFFCursor* cursor) {
    auto* font = fontAllocZeroed<CFFFont>(allocator, err, kFontModuleCff, kSiteAlloc);
    if (!font)
        return nullptr;
    font->allocator = allocator;
    font->err = err;
    font->cursor = *cursor;
    font->start = cursor->base + cursor->position;
    font->cursor.base = font->start;
    font->cursor.position = 0;
    font->stack.err = err;
    font->currentFD = -1;
    font->privateOffset = -1;
    std::memcpy(font->fontMatrix, kDefaultFontMatrix, sizeof font->fontMatrix);
    resetPrivateValues(&font->priv);

    font->major = cffU8(font, 0);
    font->minor = cffU8(font, 1);
    font->hdrSize = cffU8(font, 2);
    font->offSize = cffU8(font, 3);
    bool ok = !*err && (font->major == 1 || fail(font, kSiteVersion));
    if (ok) {
        uint32_t at = readCFFIndex(font, font->hdrSize, &font->names);
        ok = font->names.count == 1 || fail(font, kSiteNameCount);
        at = readCFFIndex(font, at, &font->topDicts);
        at = readCFFIndex(font, at, &font->strings);
        readCFFIndex(font, at, &font->globalSubrs);
    }
    if (ok && !*err) {
        uint32_t position, length;
        cffIndexItem(&position, &length, font, &font->topDicts, 0);
        parseCFFDict(font, position, position + length);
    }
    ok = ok && !*err && (font->charStringsOffset > 0 || fail(font, kSiteNoCharStrings));
    if (ok) {
        readCFFIndex(font, uint32_t(font->charStringsOffset), &font->charStrings);
        std::memcpy(font->savedFontMatrix, font->fontMatrix, sizeof font->fontMatrix);
        if (font->isCID) {
            if (font->fdArrayOffset < 0) {
                ok = fail(font, kSiteFdCount);
            } else if (font->fdArrayOffset) {
                readCFFIndex(font, uint32_t(font->fdArrayOffset), &font->fdArray);
                ok = (font->fdArray.count >= 1 && font->fdArray.count <= 256) || fail(font, kSiteFdCount);
            }
        } else {
            ok = loadPrivate(font);
        }
    }
    if (!ok || *err) {
        closeCFFFont(font);
        return nullptr;
    }
    return font;
}

void closeCFFFont(CFFFont* font) {
    if (font)
        font->allocator->free(font->allocator, font);
}

int32_t cffFontDictOfGlyph(CFFFont* font, uint32_t glyph) {
    if (!font->fdSelectOffset)
        return 0;
    if (font->fdSelectOffset < 0) {
        fail(font, kSiteFdSelect);
        return 0;
    }
    uint32_t at = uint32_t(font->fdSelectOffset);
    uint32_t format = cffU8(font, at);
    if (format == 0)
        return int32_t(cffU8(font, at + 1 + glyph));
    if (format != 3) {
        fail(font, kSiteFdSelect);
        return 0;
    }
    uint32_t ranges = cffU16(font, at + 1);
    for (uint32_t i = 0; i < ranges && !*font->err; ++i) {
        uint32_t range = at + 3 + 3 * i;
        uint32_t first = cffU16(font, range);
        uint32_t next = cffU16(font, range + 3);  // the next range's first, or the sentinel
        if (first > font->charStrings.count)
            break;
        if (glyph >= first && glyph < next)
            return int32_t(cffU8(font, range + 2));
    }
    fail(font, kSiteFdSelect);
    return 0;
}

bool selectFontDict(CFFFont* font, uint32_t glyph) {
    if (!font->isCID || *font->err)
        return false;
    int32_t fd = cffFontDictOfGlyph(font, glyph);
    if (*font->err || fd == font->currentFD)
        return false;
    resetPrivateValues(&font->priv);
    std::memcpy(font->fontMatrix, font->savedFontMatrix, sizeof font->fontMatrix);
    font->currentFD = -1;
    if (uint32_t(fd) >= font->fdArray.count) {
        fail(font, kSiteFdIndex);
        return true;
    }
    uint32_t position, length;
    cffIndexItem(&position, &length, font, &font->fdArray, uint32_t(fd));
    font->privateOffset = -1;
    font->privateSize = 0;
    parseCFFDict(font, position, position + length);
    if (!*font->err && loadPrivate(font))
        font->currentFD = fd;
    return true;
}
