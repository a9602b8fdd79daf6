#include "text/engine/truetype/ScalerCore.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "text/engine/font/TableStream.h"
#include "text/engine/layout/FixedPoint.h"
#include "text/engine/truetype/GlyphElements.h"
#include "text/engine/truetype/StemDarkening.h"
#include "text/engine/truetype/UprightSimpleGlyph.h"

namespace {

enum CallState : uint32_t {
    kStateFont = 2,
    kStateSize = 6,
    kStateGlyph = 14,
    kStateOutline = 30,
};

constexpr uint32_t kMaxp = sfntTag("maxp");

template <typename T>
T* carve(uint8_t** cursor, uint32_t count) {
    T* p = reinterpret_cast<T*>(*cursor);
    *cursor += (uint64_t(count) * sizeof(T) + 3) & ~uint64_t(3);
    return p;
}

// Points the key's records and zone into the block (again when the caller
// handed in a different one).
void layOutGlyphBlock(ScalerKey* key, uint8_t* block) {
    uint8_t* cursor = block;
    key->elementCount = elementRecordCount(key->maxp);
    key->elements = carve<GlyphElement>(&cursor, 0);
    cursor += uint64_t(key->elementCount) * kElementRecordBytes;
    key->freeMap = carve<uint32_t>(&cursor, key->elementCount);
    const uint32_t points = glyphZonePoints(key->maxp), contours = glyphZoneContours(key->maxp);
    PointZone& z = key->zone;
    z.x = carve<int32_t>(&cursor, points);
    z.y = carve<int32_t>(&cursor, points);
    z.ox = carve<int32_t>(&cursor, points);
    z.oy = carve<int32_t>(&cursor, points);
    z.oox = carve<int32_t>(&cursor, points);
    z.ooy = carve<int32_t>(&cursor, points);
    z.onCurve = carve<uint8_t>(&cursor, points);
    z.touch = carve<uint8_t>(&cursor, points);
    z.contourStarts = carve<uint16_t>(&cursor, contours);
    z.contourEnds = carve<uint16_t>(&cursor, contours);
    key->contourReversed = carve<uint8_t>(&cursor, contours);
    key->stack = carve<int32_t>(&cursor, std::max<uint32_t>(key->maxp.maxStackElements, 1));
    key->laidOutBlock = block;
    if (key->hints)
        key->hints->stack = key->stack;
}

// The font block's parts: storage, definitions, control values, the
// hinting globals, both programs and the twilight zone. Without a block
// the sizes are only summed, in 64 bits: the caller checks the plan fits.
uint64_t layOutFontBlock(ScalerKey* key, uint8_t* block) {
    const MaxpRecord& m = key->maxp;
    uint8_t* base = block ? block : nullptr;
    uint64_t offset = 0;
    auto part = [&](uint64_t bytes) {
        uint8_t* at = base ? base + offset : nullptr;
        offset += (bytes + 7) & ~uint64_t(7);  // the hinting globals hold pointers
        return at;
    };
    auto* storage = reinterpret_cast<int32_t*>(part(uint64_t(m.maxStorage) * 4));
    auto* functions = reinterpret_cast<FunctionDef*>(part(uint64_t(m.maxFunctionDefs) * sizeof(FunctionDef)));
    auto* idefs = reinterpret_cast<InstructionDef*>(part(uint64_t(m.maxInstructionDefs) * sizeof(InstructionDef)));
    const uint64_t cvtStart = offset;
    auto* cvt = reinterpret_cast<int32_t*>(part(uint64_t(key->cvtEntries) * 4));
    auto* hints = reinterpret_cast<HintGlobals*>(part(sizeof(HintGlobals)));
    uint8_t* fpgm = part(key->fontProgramLength);
    uint8_t* prep = part(key->controlValueProgramLength);
    const uint32_t tw = m.maxTwilightPoints;
    PointZone& t = key->twilight;
    t.x = reinterpret_cast<int32_t*>(part(uint64_t(tw) * 4));
    t.y = reinterpret_cast<int32_t*>(part(uint64_t(tw) * 4));
    t.ox = reinterpret_cast<int32_t*>(part(uint64_t(tw) * 4));
    t.oy = reinterpret_cast<int32_t*>(part(uint64_t(tw) * 4));
    t.oox = reinterpret_cast<int32_t*>(part(uint64_t(tw) * 4));
    t.ooy = reinterpret_cast<int32_t*>(part(uint64_t(tw) * 4));
    t.onCurve = part(tw);
    t.touch = part(tw);
    t.contourStarts = reinterpret_cast<uint16_t*>(part(2));
    t.contourEnds = reinterpret_cast<uint16_t*>(part(2));
    if (offset - cvtStart < 1024)
        offset = cvtStart + 1024;
    if (!block)
        return offset;
    HintGlobals* g = hints;
    const bool moved = key->hints != hints;
    if (moved && !key->laidOutFontBlock)
        *g = HintGlobals{};
    g->storage = storage, g->storageCount = m.maxStorage;
    g->functions = functions, g->functionCount = m.maxFunctionDefs;
    g->instructionDefs = idefs, g->instructionDefLimit = m.maxInstructionDefs;
    g->cvt = cvt, g->cvtCount = key->cvtEntries;
    g->fontProgram = fpgm, g->fontProgramLength = key->fontProgramLength;
    g->controlValueProgram = prep, g->controlValueProgramLength = key->controlValueProgramLength;
    g->stack = key->stack, g->stackLimit = std::max<uint32_t>(m.maxStackElements, 1);
    g->size = &key->size;
    g->maxp = &key->maxp;
    t.pointCount = tw;
    t.contourCount = 1;
    key->hints = g;
    key->laidOutFontBlock = block;
    return offset;
}

bool copyProgram(ScalerKey* key, uint32_t tag, uint8_t* into, uint32_t length) {
    if (!length)
        return true;
    const ScalerCaller* c = key->caller;
    const uint8_t* bytes = c->readTable(tag, 0, int32_t(length), c->client);
    if (!bytes)
        return false;
    std::memcpy(into, bytes, length);
    c->releaseTable(bytes, c->client);
    return true;
}

void hintingFailed(ScalerKey* key) {
    key->hinting = false;
    key->outputFlags = (key->outputFlags & ~0xC00u) | 0x400u;
}

// The control value program's state for this size: the scaled cvt, a
// cleared twilight zone, then the program.
int32_t prepareSizeState(ScalerKey* key, HintRequest* request) {
    HintGlobals* g = key->hints;
    setDefaultGraphicsState(g, key->pixelDiameter);
    const ScalerCaller* c = key->caller;
    if (key->cvtEntries) {
        const uint8_t* cvt = c->readTable(sfntTag("cvt "), 0, int32_t(key->cvtEntries * 2), c->client);
        if (!cvt)
            return kScalerTableNull;
        for (uint32_t i = 0; i < key->cvtEntries; ++i)
            g->cvt[i] = scaleFUnits(key->size.uniform, int16_t(uint16_t(cvt[2 * i] << 8 | cvt[2 * i + 1])));
        c->releaseTable(cvt, c->client);
    }
    PointZone& t = key->twilight;
    const uint32_t tw = t.pointCount;
    for (int32_t* a : {t.x, t.y, t.ox, t.oy, t.oox, t.ooy})
        std::fill(a, a + tw, 0);
    std::fill(t.onCurve, t.onCurve + tw, 0);
    std::fill(t.touch, t.touch + tw, 0);
    t.contourStarts[0] = t.contourEnds[0] = 0;
    key->zone.pointCount = 0;
    key->zone.contourCount = 0;
    return runControlValueProgram(&key->twilight, &key->zone, g, request);
}

// Copies the size state into the slot's bytes (save) or back (restore).
template <bool Save>
void copySizeState(ScalerKey* key, uint8_t* bytes) {
    HintGlobals* g = key->hints;
    auto copy = [&bytes](void* state, size_t length) {
        if (Save)
            std::memcpy(bytes, state, length);
        else
            std::memcpy(state, bytes, length);
        bytes += length;
    };
    copy(g->storage, 4 * size_t(g->storageCount));
    copy(g->cvt, 4 * size_t(g->cvtCount));
    copy(&g->defaults, sizeof g->defaults);
    copy(&g->current, sizeof g->current);
    PointZone& t = key->twilight;
    for (int32_t* a : {t.x, t.y, t.ox, t.oy, t.oox, t.ooy})
        copy(a, 4 * size_t(t.pointCount));
}

// The control value program's state of the request's variant: run and
// kept when the variant's slot is dirty, else as it was kept.
int32_t sizeStateFor(ScalerKey* key, ScalerRequest* request) {
    SizeStateSlot* slot = request->sizeState;
    if (slot && !slot->dirty) {
        copySizeState<false>(key, slot->bytes);
        key->zone.pointCount = 0;
        key->zone.contourCount = 0;
        return slot->result;
    }
    const int32_t rc = prepareSizeState(key, &request->hint);
    if (slot) {
        copySizeState<true>(key, slot->bytes);
        slot->result = rc;
        slot->dirty = false;
    }
    return rc;
}

bool guardIntact(uint32_t bytes, const uint8_t* block) {
    uint32_t guard;
    std::memcpy(&guard, block + bytes, 4);
    return guard == kBlockGuardWord;
}

// 26.6 to 16.16; false when a coordinate leaves the range.
bool widenZone(PointZone* z) {
    for (uint32_t i = 0; i < z->pointCount; ++i) {
        const int64_t x = int64_t(z->x[i]) * 1024, y = int64_t(z->y[i]) * 1024;
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
            return false;
        z->x[i] = int32_t(x), z->y[i] = int32_t(y);
    }
    return true;
}

}  // namespace

int32_t scalerNewSfnt(ScalerKey* key, const ScalerCaller* caller, uint32_t* fontBlockBytes,
                      uint32_t* glyphBlockBytes) {
    if (!key)
        return kScalerNoKey;
    *key = ScalerKey{};
    key->transform = kIdentityTransform;
    if (!caller || !caller->readTable)
        return kScalerNoReadCallback;
    if (!caller->releaseTable)
        return kScalerNoReleaseCallback;
    key->caller = caller;
    if (caller->unitsPerEm < 16 || caller->unitsPerEm > 16384)
        return kScalerBadUnitsPerEm;
    key->glyfLength = caller->tableLength(sfntTag("glyf"), caller->client);
    key->locaLength = caller->tableLength(sfntTag("loca"), caller->client);
    const uint32_t maxpLength = caller->tableLength(kMaxp, caller->client);
    if (maxpLength < 32)
        return kScalerTableMissing;
    const uint8_t* maxp = caller->readTable(kMaxp, 0, 32, caller->client);
    if (!maxp)
        return kScalerTableNull;
    int32_t rc = readMaxpRecord(maxp, 32, &key->maxp);
    caller->releaseTable(maxp, caller->client);
    if (rc || (rc = planGlyphBlock(key->maxp, &key->glyphBlockBytes)))
        return rc;
    // A control value table or a program past 0x7FFFFFF bytes counts as
    // empty, so that the font block's plan, guard word included, stays
    // well inside 32 bits; the plan is summed in 64 bits all the same.
    auto bounded = [caller](uint32_t tag) {
        const uint32_t length = caller->tableLength(tag, caller->client);
        return length > kMaxHintingTableBytes ? 0 : length;
    };
    key->cvtEntries = bounded(sfntTag("cvt ")) / 2;
    key->fontProgramLength = bounded(sfntTag("fpgm"));
    key->controlValueProgramLength = bounded(sfntTag("prep"));
    const uint64_t fontPlan = layOutFontBlock(key, nullptr);
    if (fontPlan > UINT32_MAX - 4)
        return kScalerLimits;
    key->fontBlockBytes = uint32_t(fontPlan);
    *fontBlockBytes = key->fontBlockBytes + 4;
    *glyphBlockBytes = key->glyphBlockBytes + 4;
    key->fontProgramPending = true;
    key->state = kStateFont;
    return kScalerOk;
}

int32_t scalerNewTransformation(ScalerKey* key, uint8_t* fontBlock, uint8_t* glyphBlock,
                                const ScalerTransform& transform, int32_t pointSize, int32_t xResolution,
                                int32_t yResolution, int32_t pixelDiameter) {
    if (!key)
        return kScalerNoKey;
    if (!glyphBlock || !fontBlock)
        return kScalerNoBlocks;
    if (!(key->state & kStateFont))
        return kScalerOutOfSequence;
    std::memcpy(glyphBlock + key->glyphBlockBytes, &kBlockGuardWord, 4);
    std::memcpy(fontBlock + key->fontBlockBytes, &kBlockGuardWord, 4);
    key->hinting = true;
    layOutFontBlock(key, fontBlock);
    layOutGlyphBlock(key, glyphBlock);
    HintGlobals* g = key->hints;
    if (key->fontProgramPending && (!copyProgram(key, sfntTag("fpgm"), const_cast<uint8_t*>(g->fontProgram),
                                                 key->fontProgramLength) ||
                                    !copyProgram(key, sfntTag("prep"), const_cast<uint8_t*>(g->controlValueProgram),
                                                 key->controlValueProgramLength)))
        return kScalerTableNull;
    key->transform = transform;
    key->pixelDiameter = pixelDiameter;
    g->grayscale = false;
    setupSizeTransform(&key->size, key->caller->integerPpem, transform, key->caller->unitsPerEm, pointSize,
                       xResolution, yResolution);
    g->pointSize = key->size.pointSize;
    if (key->fontProgramPending) {
        setDefaultGraphicsState(g, pixelDiameter);
        HintRequest request{};
        key->zone.pointCount = 0;
        key->zone.contourCount = 0;
        if (runFontProgram(&key->twilight, &key->zone, g, &request) != 0)
            hintingFailed(key);
        key->fontProgramPending = false;
    }
    key->controlValuesPending = true;
    key->state = kStateSize;
    return kScalerOk;
}

uint32_t scalerSizeStateBytes(const ScalerKey* key) {
    const MaxpRecord& m = key->maxp;
    return 4 * (uint32_t(m.maxStorage) + key->cvtEntries) + 2 * uint32_t(sizeof(GraphicsState)) +
           24 * uint32_t(m.maxTwilightPoints);
}

int32_t scalerNewGlyph(ScalerKey* key, uint32_t glyph) {
    if (!key)
        return kScalerNoKey;
    if ((key->state & kStateSize) != kStateSize)
        return kScalerOutOfSequence;
    if (glyph >= key->maxp.numGlyphs)
        return kScalerBadGlyphIndex;
    key->glyph = uint16_t(glyph);
    key->state = kStateGlyph;
    return kScalerOk;
}

namespace {

// The subpixel mode's hinted outline along its oversampled axis, pulled
// back toward the unhinted one by the least-squares line through the pairs
// (hinted, unhinted), its slope kept near 1 and its offset within a pixel:
// the hints keep their relative effect without moving the glyph's width.
void refitToUnhinted(uint32_t n, int32_t* hinted, const int32_t* unhinted) {
    if (n == 0)
        return;
    int64_t sumH = 0, sumU = 0, minH = INT64_MAX, maxH = INT64_MIN;
    double sumHU = 0, sumUU = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const int64_t h = hinted[i], u = unhinted[i];
        sumH += h, sumU += u;
        sumHU += double(h) * double(u), sumUU += double(u) * double(u);
        minH = std::min(minH, h), maxH = std::max(maxH, h);
    }
    const double variance = sumUU - double(sumU) * double(sumU) / n;
    const double covariance = sumHU - double(sumH) * double(sumU) / n;
    const double slope = covariance == 0 ? 64.0 : 64.0 * variance / covariance;
    const int64_t range = maxH - minH;
    const int64_t cap = range < 64 ? 64 : std::min<int64_t>(72, (range + 64) / (range / 64));
    const int64_t t = std::clamp<int64_t>(int64_t(std::clamp(slope, -1e9, 1e9)), 4096 / cap, cap);
    const int64_t c = std::clamp<int64_t>((sumU - t * sumH / 64) / int64_t(n), -64, 64);
    for (uint32_t i = 0; i < n; ++i)
        hinted[i] = int32_t(std::clamp<int64_t>(c + ((t * hinted[i]) >> 6), INT32_MIN, INT32_MAX));
}

// How busy the glyph is along the oversampled axis at this size: the
// total travel of its contours per pixel of em, against the pixels there
// are to draw it in.
uint32_t contourTravel(const PointZone& z, const int32_t* axis) {
    int64_t travel = 0;
    for (uint32_t c = 0; c < uint32_t(std::max(z.contourCount, 0)); ++c) {
        const uint32_t first = c == 0 ? 0 : z.contourEnds[c - 1] + 1u, last = z.contourEnds[c];
        for (uint32_t i = first; i <= last && last < z.pointCount; ++i) {
            const uint32_t next = i == last ? first : i + 1;
            travel += std::llabs(int64_t(axis[next]) - axis[i]);
        }
    }
    return uint32_t(std::min<int64_t>(travel, UINT32_MAX));
}

// After the subpixel mode's hinting: a glyph whose hints moved nothing at
// whole-pixel resolution is drawn unhinted, a dense one again at twice the
// size; otherwise the oversampled axis is refit.
int32_t finishSubpixelHinting(ScalerKey* key, ScalerRequest* request) {
    const HintRequest& hint = request->hint;
    PointZone& z = key->zone;
    const uint32_t n = z.pointCount - kPhantomPoints;
    if ((request->options & kRequestHinting) && !(hint.resultFlags & kHintFlagFullResolutionMove) &&
        key->ranGlyphProgram)
        return kScalerRedrawUnhinted;
    const bool alongX = hint.xOversampling != 1;
    int32_t* axis = alongX ? z.x : z.y;
    refitToUnhinted(n, axis, alongX ? z.ox : z.oy);
    const int32_t ppem = key->size.ppem;
    if ((request->options & kRequestDensityCheck) && ppem <= 32) {
        const uint32_t travel = contourTravel(z, axis) / uint32_t(std::max(ppem, 1));
        const uint32_t density = std::min<uint32_t>(255, (travel + 2) / 4 + (key->outputFlags & 0xFF));
        key->outputFlags = (key->outputFlags & ~0xFFu) | density;
        const int32_t room = std::max(6, ppem);
        if ((density << 8) / uint32_t(room * room) > (request->options & 0xFF))
            return kScalerRedrawDoubled;
    }
    return kScalerOk;
}

bool inInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

int32_t finishOutput(ScalerKey* key, ScalerRequest* request, ScalerGlyphOutput* out, uint8_t* glyphBlock,
                     uint8_t* fontBlock) {
    out->flags = key->outputFlags | request->hint.resultFlags;
    out->zone = &key->zone;
    out->dropoutMode = key->dropoutMode;
    out->contourReversed = key->contourReversed;
    key->state = kStateOutline;
    if (!guardIntact(key->glyphBlockBytes, glyphBlock) || !guardIntact(key->fontBlockBytes, fontBlock))
        return kScalerLimits;
    return kScalerOk;
}

// An outline without darkening, transform or matrix: each point from 26.6
// to 16.16 and moved so that phantom 1 lands on the translation, as the
// general path below does it in three passes; a point past 16.16 either
// way fails the glyph.
int32_t placeUprightZone(ScalerKey* key, ScalerRequest* request, ScalerGlyphOutput* out, bool gridFit,
                         uint8_t* glyphBlock, uint8_t* fontBlock) {
    PointZone& z = key->zone;
    const uint32_t p1 = z.pointCount - kPhantomPoints;
    int64_t phantomX[4], phantomY[4];
    for (uint32_t k = 0; k < 4; ++k) {
        phantomX[k] = int64_t(z.x[p1 + k]) * 1024, phantomY[k] = int64_t(z.y[p1 + k]) * 1024;
        if (!inInt32(phantomX[k]) || !inInt32(phantomY[k]))
            return kScalerOutOfRange;
    }
    auto difference = [](int64_t a, int64_t b) { return int32_t(std::clamp<int64_t>(a - b, INT32_MIN, INT32_MAX)); };
    out->advanceX = difference(phantomX[1], phantomX[0]);
    out->advanceY = difference(phantomY[0], phantomY[1]);
    out->verticalAdvanceX = difference(phantomX[2], phantomX[3]);
    out->verticalAdvanceY = difference(phantomY[2], phantomY[3]);
    int64_t shiftX = request->matrix[4] - phantomX[0], shiftY = request->matrix[5] - phantomY[0];
    if (gridFit && request->hint.fullResolutionX)
        shiftX = (shiftX + 0x8000) & ~int64_t(0xFFFF);
    if (gridFit && request->hint.fullResolutionY)
        shiftY = (shiftY + 0x8000) & ~int64_t(0xFFFF);
    // The points are moved in 32 bits, which wrap to the values 64 bits
    // give when every point is in range, and that holds when the extremes
    // are (a glyph out of range fails whatever its points became).
    const uint32_t n = z.pointCount;
    const uint32_t moveX = uint32_t(uint64_t(shiftX)), moveY = uint32_t(uint64_t(shiftY));
    int32_t xLow = INT32_MAX, xHigh = INT32_MIN, yLow = INT32_MAX, yHigh = INT32_MIN;
    auto place = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            const int32_t x = z.x[i], y = z.y[i];
            xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
            yLow = std::min(yLow, y), yHigh = std::max(yHigh, y);
            z.x[i] = int32_t(uint32_t(x) * 1024u + moveX);
            z.y[i] = int32_t(uint32_t(y) * 1024u + moveY);
        }
    };
    // When their bounds are asked for, the contours' points first, so that
    // the bounds come out of the same pass as the extremes checked below
    // (two passes cost more than one when nobody reads them).
    const bool contourBounds = (request->options & kRequestContourBounds) && z.contourCount > 0;
    const uint32_t contourPoints =
        contourBounds ? std::min<uint32_t>(z.contourEnds[z.contourCount - 1] + 1u, n) : n;
    place(0, contourPoints);
    const int32_t contourLow[2] = {xLow, yLow}, contourHigh[2] = {xHigh, yHigh};
    place(contourPoints, n);
    auto fits = [](int32_t low, int32_t high, int64_t shift) {
        const int64_t wLow = int64_t(low) * 1024, wHigh = int64_t(high) * 1024;
        return inInt32(wLow) && inInt32(wHigh) && inInt32(wLow + shift) && inInt32(wHigh + shift);
    };
    if (!fits(xLow, xHigh, shiftX) || !fits(yLow, yHigh, shiftY))
        return kScalerOutOfRange;
    // Every point is in range, so moving keeps their order: the moved
    // extremes are the extremes moved.
    if (contourBounds) {
        out->contourBoundsKnown = true;
        out->contourXMin = int32_t(uint32_t(contourLow[0]) * 1024u + moveX);
        out->contourYMin = int32_t(uint32_t(contourLow[1]) * 1024u + moveY);
        out->contourXMax = int32_t(uint32_t(contourHigh[0]) * 1024u + moveX);
        out->contourYMax = int32_t(uint32_t(contourHigh[1]) * 1024u + moveY);
    }
    return finishOutput(key, request, out, glyphBlock, fontBlock);
}

int32_t outlineGlyph(ScalerKey* key, uint8_t* fontBlock, uint8_t* glyphBlock, ScalerRequest* request,
                     ScalerGlyphOutput* out, bool gridFit) {
    if (!key)
        return kScalerNoKey;
    if (!glyphBlock || !fontBlock)
        return kScalerNoBlocks;
    if ((key->state & kStateGlyph) != kStateGlyph)
        return kScalerOutOfSequence;
    if (glyphBlock != key->laidOutBlock)
        layOutGlyphBlock(key, glyphBlock);
    if (fontBlock != key->laidOutFontBlock)
        layOutFontBlock(key, fontBlock);
    gridFit = gridFit && key->hinting;
    if (gridFit && key->controlValuesPending) {
        const int32_t rc = sizeStateFor(key, request);
        key->controlValuesPending = false;
        if (rc) {
            hintingFailed(key);
            return rc;
        }
        key->outputFlags &= ~0x800u;
    }
    // The density of the last glyph says nothing about this one.
    key->outputFlags &= ~0xFFu;
    out->contourBoundsKnown = false;
    const bool subpixel = request->hint.mode == 7;
    const ScalerTransform& size = key->size.transform;
    const bool transformed = !transformIsAxisAlignedPositive(size) || (gridFit && subpixel) || request->passFactor > 1;
    const int32_t* m = request->matrix;
    const bool identity = m[0] == 0x10000 && m[1] == 0 && m[2] == 0 && m[3] == 0x10000;
    const bool upright = identity && !transformed && !request->darkenX && !request->darkenY;
    // The usual request of all: a simple glyph read straight into place.
    ReadGlyphBytes bytes{};
    if (upright && !gridFit && !(request->options & kRequestElementWalk)) {
        int32_t rc;
        if (outlineUprightSimpleGlyph(key, request, out, &rc, &bytes))
            return rc ? rc : finishOutput(key, request, out, glyphBlock, fontBlock);
    }
    if (int32_t rc = processGlyphElements(key, gridFit, &request->hint, bytes))
        return rc;
    if (gridFit && subpixel)
        if (int32_t rc = finishSubpixelHinting(key, request))
            return rc;
    PointZone& z = key->zone;
    const uint32_t p1 = z.pointCount - kPhantomPoints;
    // The usual upright request: widened and moved in one pass.
    if (upright)
        return placeUprightZone(key, request, out, gridFit, glyphBlock, fontBlock);
    if (!widenZone(&z))
        return kScalerOutOfRange;
    auto difference = [](int32_t a, int32_t b) {
        return int32_t(std::clamp<int64_t>(int64_t(a) - b, INT32_MIN, INT32_MAX));
    };
    out->advanceX = difference(z.x[p1 + 1], z.x[p1]);
    out->advanceY = difference(z.y[p1], z.y[p1 + 1]);
    out->verticalAdvanceX = difference(z.x[p1 + 2], z.x[p1 + 3]);
    out->verticalAdvanceY = difference(z.y[p1 + 2], z.y[p1 + 3]);
    if (request->darkenX || request->darkenY)
        darkenZone(&z, p1, request->darkenX, request->darkenY, gridFit && request->passFactor == 1);
    // Only rotation, skew and the axis ratio of the size transform are
    // left after scaling by the per-axis factors.
    if (transformed) {
        const int32_t pass = 0x10000 / std::max(request->passFactor, 1);
        transformPoints(z.pointCount, z.x, z.y, size, key->size.xScaleUnrounded, key->size.yScaleUnrounded, pass,
                        pass);
    }
    // The source's matrix, with phantom 1 (the origin) landing on its
    // translation; a point it carries past 16.16 fails the glyph.
    auto linear = [m](int32_t x, int32_t y, int64_t* ox, int64_t* oy) {
        *ox = int64_t(fixMul16(m[0], x)) + fixMul16(m[2], y);
        *oy = int64_t(fixMul16(m[1], x)) + fixMul16(m[3], y);
    };
    int64_t originX, originY;
    linear(z.x[p1], z.y[p1], &originX, &originY);
    int64_t shiftX = m[4] - originX, shiftY = m[5] - originY;
    // A hinted outline stays on the pixel grid of the axes drawn at whole
    // pixels.
    if (gridFit && request->hint.fullResolutionX)
        shiftX = (shiftX + 0x8000) & ~int64_t(0xFFFF);
    if (gridFit && request->hint.fullResolutionY)
        shiftY = (shiftY + 0x8000) & ~int64_t(0xFFFF);
    // The usual upright request leaves the points where they are.
    for (uint32_t i = 0; i < z.pointCount; ++i) {
        int64_t x = z.x[i], y = z.y[i];
        if (!identity)
            linear(z.x[i], z.y[i], &x, &y);
        x += shiftX;
        y += shiftY;
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
            return kScalerOutOfRange;
        z.x[i] = int32_t(x), z.y[i] = int32_t(y);
    }
    return finishOutput(key, request, out, glyphBlock, fontBlock);
}

}  // namespace

int32_t scalerOutlineUnhinted(ScalerKey* key, uint8_t* fontBlock, uint8_t* glyphBlock, ScalerRequest* request,
                              ScalerGlyphOutput* out) {
    return outlineGlyph(key, fontBlock, glyphBlock, request, out, false);
}

int32_t scalerOutlineHinted(ScalerKey* key, uint8_t* fontBlock, uint8_t* glyphBlock, ScalerRequest* request,
                            ScalerGlyphOutput* out) {
    return outlineGlyph(key, fontBlock, glyphBlock, request, out, true);
}
