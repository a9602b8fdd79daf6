#include "text/engine/truetype/ScalerCore.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "text/engine/font/TableStream.h"
#include "text/engine/layout/FixedPoint.h"
#include "text/engine/truetype/GlyphElements.h"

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
    key->laidOutBlock = block;
}

bool guardIntact(const ScalerKey* key, const uint8_t* block) {
    uint32_t guard;
    std::memcpy(&guard, block + key->glyphBlockBytes, 4);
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

int32_t scalerNewSfnt(ScalerKey* key, const ScalerCaller* caller, uint32_t* glyphBlockBytes) {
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
    *glyphBlockBytes = key->glyphBlockBytes + 4;
    key->state = kStateFont;
    return kScalerOk;
}

int32_t scalerNewTransformation(ScalerKey* key, uint8_t* glyphBlock, const ScalerTransform& transform,
                                int32_t pointSize, int32_t xResolution, int32_t yResolution) {
    if (!key)
        return kScalerNoKey;
    if (!glyphBlock)
        return kScalerNoBlocks;
    if (!(key->state & kStateFont))
        return kScalerOutOfSequence;
    std::memcpy(glyphBlock + key->glyphBlockBytes, &kBlockGuardWord, 4);
    layOutGlyphBlock(key, glyphBlock);
    key->transform = transform;
    setupSizeTransform(&key->size, key->caller->integerPpem, transform, key->caller->unitsPerEm, pointSize,
                       xResolution, yResolution);
    key->state = kStateSize;
    return kScalerOk;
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

int32_t scalerOutlineUnhinted(ScalerKey* key, uint8_t* glyphBlock, const ScalerRequest& request,
                              ScalerGlyphOutput* out) {
    if (!key)
        return kScalerNoKey;
    if (!glyphBlock)
        return kScalerNoBlocks;
    if ((key->state & kStateGlyph) != kStateGlyph)
        return kScalerOutOfSequence;
    if (glyphBlock != key->laidOutBlock)
        layOutGlyphBlock(key, glyphBlock);
    if (int32_t rc = processGlyphElements(key))
        return rc;
    PointZone& z = key->zone;
    const uint32_t p1 = z.pointCount - kPhantomPoints;
    if (!widenZone(&z))
        return kScalerOutOfRange;
    auto difference = [](int32_t a, int32_t b) {
        return int32_t(std::clamp<int64_t>(int64_t(a) - b, INT32_MIN, INT32_MAX));
    };
    out->advanceX = difference(z.x[p1 + 1], z.x[p1]);
    out->advanceY = difference(z.y[p1], z.y[p1 + 1]);
    out->verticalAdvanceX = difference(z.x[p1 + 2], z.x[p1 + 3]);
    out->verticalAdvanceY = difference(z.y[p1 + 2], z.y[p1 + 3]);
    // Only rotation, skew and the axis ratio of the size transform are
    // left after scaling by the per-axis factors.
    const ScalerTransform& size = key->size.transform;
    if (!transformIsAxisAlignedPositive(size)) {
        const int32_t pass = 0x10000 / std::max(request.passFactor, 1);
        transformPoints(z.pointCount, z.x, z.y, size, key->size.xScaleUnrounded, key->size.yScaleUnrounded, pass,
                        pass);
    }
    // The source's matrix, with phantom 1 (the origin) landing on its
    // translation; a point it carries past 16.16 fails the glyph.
    const int32_t* m = request.matrix;
    auto linear = [m](int32_t x, int32_t y, int64_t* ox, int64_t* oy) {
        *ox = int64_t(fixMul16(m[0], x)) + fixMul16(m[2], y);
        *oy = int64_t(fixMul16(m[1], x)) + fixMul16(m[3], y);
    };
    int64_t originX, originY;
    linear(z.x[p1], z.y[p1], &originX, &originY);
    for (uint32_t i = 0; i < z.pointCount; ++i) {
        int64_t x, y;
        linear(z.x[i], z.y[i], &x, &y);
        x += m[4] - originX;
        y += m[5] - originY;
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
            return kScalerOutOfRange;
        z.x[i] = int32_t(x), z.y[i] = int32_t(y);
    }
    out->flags = key->outputFlags;
    out->zone = &z;
    key->state = kStateOutline;
    if (!guardIntact(key, glyphBlock))
        return kScalerLimits;
    return kScalerOk;
}

void emitGlyphZone(const PointZone& z, GlyphPathSink* sink) {
    // The implied on-curve point between two off-curve ones, rounded half up.
    auto mid = [](int32_t a, int32_t b) { return int32_t((int64_t(a) + b + 1) >> 1); };
    for (int32_t c = 0; c < z.contourCount; ++c) {
        const uint32_t first = z.contourStarts[c], last = z.contourEnds[c];
        int32_t startX, startY;
        uint32_t begin = first, end = last;  // the points walked after the start
        if (z.onCurve[first]) {
            startX = z.x[first], startY = z.y[first];
            begin = first + 1;
        } else if (z.onCurve[last]) {
            startX = z.x[last], startY = z.y[last];
            end = last - 1;
        } else {
            startX = mid(z.x[last], z.x[first]), startY = mid(z.y[last], z.y[first]);
        }
        sink->moveTo(sink, startX, startY);
        bool pending = false;
        int32_t cx = 0, cy = 0;
        for (uint32_t i = begin; i <= end && end != UINT32_MAX; ++i) {
            if (z.onCurve[i]) {
                if (pending)
                    sink->quadTo(sink, cx, cy, z.x[i], z.y[i]);
                else
                    sink->lineTo(sink, z.x[i], z.y[i]);
                pending = false;
                continue;
            }
            if (pending)
                sink->quadTo(sink, cx, cy, mid(cx, z.x[i]), mid(cy, z.y[i]));
            cx = z.x[i], cy = z.y[i];
            pending = true;
        }
        if (pending)
            sink->quadTo(sink, cx, cy, startX, startY);
        else
            sink->lineTo(sink, startX, startY);
    }
}
