#include "text/engine/truetype/TrueTypeGlyphSource.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "text/engine/font/MetricTables.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/FixedPoint.h"
#include "text/engine/raster/CoverageRasterizer.h"

// Table bytes lent to the core: one locked range each, found again by
// pointer when the core releases it.
struct OpenTableNode {
    OpenTableNode* next;
    TableStream* stream;
    TableRange range;
};

namespace {

// The density check's limit for the subpixel mode.
constexpr uint32_t kDensityLimit = 128;

// The rasterizer's edge list and cells kept for the next glyph up to this
// size each (a mask of about 90 x 90 pixels); a larger glyph's are freed.
constexpr size_t kKeptRasterBytes = 64 * 1024;

enum TrueTypeSite : uint32_t {
    kSiteNoMaxp = 1,
    kSiteBadMaxp = 2,
    kSiteGlyphRange = 4,
    kSiteKey = 5,
    kSiteBlock = 6,
    kSiteSize = 7,
    kSiteOutline = 8,
    kSiteOutOfRange = 9,
    kSiteRenderGrow = 10,
    kSiteRaster = 11,
};

TableStream* coreTable(const SfntFont* font, uint32_t tag) {
    switch (tag) {
    case sfntTag("cvt "): return fontTable(font, kKeptCvt);
    case sfntTag("fpgm"): return fontTable(font, kKeptFpgm);
    case sfntTag("glyf"): return fontTable(font, kKeptGlyf);
    case sfntTag("hdmx"): return fontTable(font, kKeptHdmx);
    case sfntTag("loca"): return fontTable(font, kKeptLoca);
    case sfntTag("maxp"): return fontTable(font, kKeptMaxp);
    case sfntTag("prep"): return fontTable(font, kKeptPrep);
    default: return nullptr;
    }
}

// A stream's whole bytes into `held`, fetched on first use and again after
// a purge; false when they cannot be loaded.
bool holdStream(TrueTypeSource* source, HeldTable* held, TableStream* stream) {
    const uint32_t purges = source->font->purges;
    if (held->bytes && held->purges == purges)
        return true;
    if (!stream)
        return false;
    // Locked only to load the bytes and learn where they are.
    FontError err = 0;
    TableRange range{nullptr, -1, 0, 0};
    if (!stream->lockRange(stream, &err, &range))
        return false;
    stream->unlockRange(stream, &range);
    *held = HeldTable{range.pointer, uint32_t(range.length), purges};
    return true;
}

// A slice of a held table; null exactly where locking the slice itself
// fails (past the end, cut short, empty).
const uint8_t* readHeldTable(TrueTypeSource* source, HeldTable* held, uint32_t tag, uint32_t offset, int32_t length) {
    if (!(held->bytes && held->purges == source->font->purges) &&
        !holdStream(source, held, coreTable(source->font, tag)))
        return nullptr;
    if (offset >= held->length)
        return nullptr;
    if (length != -1 && (length <= 0 || uint32_t(length) > held->length - offset))
        return nullptr;
    return held->bytes + offset;
}

const uint8_t* readTableForCore(uint32_t tag, uint32_t offset, int32_t length, void* client) {
    auto* source = static_cast<TrueTypeSource*>(client);
    if (tag == sfntTag("loca"))
        return readHeldTable(source, &source->heldLoca, tag, offset, length);
    if (tag == sfntTag("glyf"))
        return readHeldTable(source, &source->heldGlyf, tag, offset, length);
    TableStream* stream = coreTable(source->font, tag);
    if (!stream)
        return nullptr;
    OpenTableNode* node = source->spareTables;
    if (node) {
        source->spareTables = node->next;
    } else {
        FontAllocator* allocator = source->allocator;
        if (!(node = static_cast<OpenTableNode*>(allocator->alloc(allocator, sizeof(OpenTableNode)))))
            return nullptr;
    }
    FontError err = 0;
    node->stream = stream;
    node->range = TableRange{nullptr, length, offset, 0};
    stream->lockRange(stream, &err, &node->range);
    if (!node->range.lockToken || (length != -1 && node->range.length != length)) {
        if (node->range.lockToken)
            stream->unlockRange(stream, &node->range);
        node->next = source->spareTables;
        source->spareTables = node;
        return nullptr;
    }
    node->next = source->openTables;
    source->openTables = node;
    return node->range.pointer;
}

// Bytes of a held table are in no node: their release changes nothing.
void releaseTableForCore(const uint8_t* data, void* client) {
    auto* source = static_cast<TrueTypeSource*>(client);
    for (OpenTableNode** link = &source->openTables; *link; link = &(*link)->next) {
        OpenTableNode* node = *link;
        if (node->range.pointer == data) {
            node->stream->unlockRange(node->stream, &node->range);
            *link = node->next;
            node->next = source->spareTables;
            source->spareTables = node;
            return;
        }
    }
}

// The length the font's directory gives, which sizes the core's blocks:
// a table whose bytes are not all in the font counts as absent.
uint32_t tableLengthForCore(uint32_t tag, void* client) {
    TableStream* stream = coreTable(static_cast<TrueTypeSource*>(client)->font, tag);
    const uint32_t length = stream ? stream->length(stream) : 0;
    if (!length || length > INT32_MAX)
        return 0;
    FontError err = 0;
    TableRange range{nullptr, -1, 0, 0};
    if (!stream->lockRange(stream, &err, &range))
        return 0;
    stream->unlockRange(stream, &range);
    return uint32_t(range.length) == length ? length : 0;
}

// The two values of a held metrics table as the font's own reads give
// them: a read past the table's end is 0.
int32_t heldU16(const HeldTable& held, uint64_t at) {
    return at + 2 <= held.length ? int32_t(uint32_t(held.bytes[at]) << 8 | held.bytes[at + 1]) : 0;
}

void horizontalMetricsForCore(uint32_t glyph, int32_t* advance, int32_t* leftSideBearing, void* client) {
    auto* source = static_cast<TrueTypeSource*>(client);
    // Every element of every glyph asks: from the held bytes, not through
    // two stream reads.
    const MetricsTable* metrics = source->font->horizontalMetrics;
    if (metrics && holdStream(source, &source->heldHmtx, metrics->stream)) {
        const uint32_t count = metrics->numberOfMetrics;
        const uint64_t at = glyph < count ? 4 * uint64_t(glyph) : 4 * uint64_t(count) + 2 * uint64_t(glyph - count) - 2;
        *advance = glyph < count ? heldU16(source->heldHmtx, at) : int32_t(metrics->lastAdvance);
        *leftSideBearing = int16_t(uint16_t(heldU16(source->heldHmtx, at + 2)));
        return;
    }
    FontError err = 0;
    *advance = int32_t(fontAdvanceX(&err, source->font, glyph));
    *leftSideBearing = fontLeftSideBearing(&err, source->font, glyph);
}

// Offered to the core only for a font with vertical metrics (a font keeps
// them or their absence from opening to closing).
bool verticalMetricsForCore(uint32_t glyph, int32_t* advance, int32_t* topSideBearing, void* client) {
    auto* source = static_cast<TrueTypeSource*>(client);
    FontError err = 0;
    *advance = int32_t(fontAdvanceY(&err, source->font, glyph));
    *topSideBearing = fontTopSideBearing(&err, source->font, glyph);
    return true;
}

int32_t divideRounded(int64_t numerator, int64_t denominator) {
    const int64_t q = (std::llabs(numerator) + std::llabs(denominator) / 2) / std::llabs(denominator);
    return int32_t(std::clamp<int64_t>((numerator < 0) != (denominator < 0) ? -q : q, INT32_MIN, INT32_MAX));
}

// The request's matrix as an upright size (x along the baseline, with any
// skew in its y row) and the rotation that follows it; negative scales move
// into the rotation as flips.
void splitMatrix(TrueTypeSource* source, const int32_t m[4]) {
    const int32_t a = m[0], b = m[1], c = m[2], d = m[3];
    int32_t* u = source->upright;
    int32_t* p = source->post;
    if (b == 0) {
        u[0] = a, u[1] = 0, u[2] = c, u[3] = d;
        p[0] = 0x10000, p[1] = 0, p[2] = 0, p[3] = 0x10000;
    } else {
        const int32_t h = int32_t(std::lround(std::sqrt(double(a) * a + double(b) * b)));
        u[0] = h, u[1] = 0;
        u[2] = divideRounded(int64_t(a) * c + int64_t(b) * d, h);
        u[3] = divideRounded(int64_t(a) * d - int64_t(b) * c, h);
        p[0] = fixDiv16(a, h), p[1] = fixDiv16(b, h), p[2] = -p[1], p[3] = p[0];
    }
    if (u[3] < 0) {
        u[3] = -u[3];
        p[2] = -p[2], p[3] = -p[3];
    }
    if (u[0] < 0) {
        u[0] = -u[0], u[2] = -u[2];
        p[0] = -p[0], p[1] = -p[1];
    }
    if (source->horizontalFactor > 1)
        p[0] *= source->horizontalFactor, p[2] *= source->horizontalFactor;
}

// The core's size: the upright transform, times the pass's factor.
bool applySize(TrueTypeSource* source, FontError* err, int32_t passFactor) {
    ScalerTransform size = kIdentityTransform;
    size.m00 = source->upright[0] * passFactor, size.m01 = source->upright[1] * passFactor;
    size.m10 = source->upright[2] * passFactor, size.m11 = source->upright[3] * passFactor;
    size.m22 = 1 << 30;
    constexpr int32_t kPixelDiameter = 92682;  // √2 in 16.16
    if (scalerNewTransformation(source->key, source->fontBlock, source->glyphBlock, size, 72 << 16, 1, 1,
                                kPixelDiameter) != kScalerOk) {
        setStatus(err, kFontKindMalformed, kFontModuleTrueType, kSiteSize);
        return false;
    }
    return true;
}

bool prepareSize(TrueTypeSource* source, FontError* err, const int32_t transform[4]) {
    const int32_t factor = source->renderMode == 2 ? 3 : 1;
    if (!source->dirty && factor == source->horizontalFactor && std::equal(transform, transform + 4, source->lastMatrix)) {
        // Back from twice the size: the kept control value state of this
        // size comes back with it.
        if (source->sizeRestored)
            return true;
        source->sizeRestored = true;
        return applySize(source, err, 1);
    }
    std::copy(transform, transform + 4, source->lastMatrix);
    source->horizontalFactor = factor;
    FontAllocator* allocator = source->allocator;
    if (!source->fontReady) {
        if (!source->key && !(source->key = fontAllocZeroed<ScalerKey>(allocator, err, kFontModuleTrueType, kSiteKey)))
            return false;
        uint32_t fontBytes = 0, glyphBytes = 0;
        if (scalerNewSfnt(source->key, &source->caller, &fontBytes, &glyphBytes) != kScalerOk) {
            setStatus(err, kFontKindMalformed, kFontModuleTrueType, kSiteSize);
            return false;
        }
        // Both blocks live as long as the source: the font block keeps
        // what the font program defined.
        allocator->free(allocator, source->fontBlock);
        allocator->free(allocator, source->glyphBlock);
        source->fontBlock = static_cast<uint8_t*>(allocator->alloc(allocator, fontBytes));
        source->glyphBlock = static_cast<uint8_t*>(allocator->alloc(allocator, glyphBytes));
        if (!source->fontBlock || !source->glyphBlock) {
            setStatus(err, kFontKindOutOfMemory, kFontModuleTrueType, kSiteBlock);
            return false;
        }
        std::memset(source->fontBlock, 0, fontBytes);
        const uint32_t stateBytes = scalerSizeStateBytes(source->key);
        for (SizeStateSlot& slot : source->sizeStates)
            if (!slot.bytes && !(slot.bytes = static_cast<uint8_t*>(allocator->alloc(allocator, stateBytes)))) {
                setStatus(err, kFontKindOutOfMemory, kFontModuleTrueType, kSiteBlock);
                return false;
            }
        source->fontReady = true;
    }
    for (SizeStateSlot& slot : source->sizeStates)
        slot.dirty = true;
    source->sizeRestored = true;
    splitMatrix(source, transform);
    if (!applySize(source, err, 1))
        return false;
    const SfntFont* font = source->font;
    source->darkening = darkeningAmounts(baseDarkening(fontWeightClass(font)), fontSyntheticBoldAdvance(font),
                                         fontSyntheticBoldStrength(font), int32_t(fontUnitsPerEm(font)),
                                         int32_t((int64_t(source->key->size.yScale) + 0x8000) >> 16));
    source->dirty = false;
    return true;
}

// One pass of the core: hinted when asked, a failed hinting retried
// without it; the core's requests to draw again come back as they are.
int32_t outlineOnce(TrueTypeSource* source, uint32_t glyph, bool hinted, ScalerRequest* request,
                    ScalerGlyphOutput* out) {
    int32_t rc = scalerNewGlyph(source->key, glyph);
    if (rc != kScalerOk || !hinted)
        return rc == kScalerOk ? scalerOutlineUnhinted(source->key, source->fontBlock, source->glyphBlock, request, out)
                               : rc;
    rc = scalerOutlineHinted(source->key, source->fontBlock, source->glyphBlock, request, out);
    if (rc == kScalerOk || rc == kScalerRedrawUnhinted || rc == kScalerRedrawDoubled)
        return rc;
    // A glyph whose hinting failed is drawn without it.
    if ((rc = scalerNewGlyph(source->key, glyph)) != kScalerOk)
        return rc;
    return scalerOutlineUnhinted(source->key, source->fontBlock, source->glyphBlock, request, out);
}

// Runs the core for one glyph; the finished zone (16.16, mapped by the
// rotation, phantom 1 at the given origin) or null with the error set.
// `out` keeps what the core said of the glyph; `options` are request
// options the caller adds.
const PointZone* runTrueTypeGlyph(TrueTypeSource* source, FontError* err, uint32_t glyph, int32_t originX,
                                  int32_t originY, const int32_t transform[4], ScalerGlyphOutput& out,
                                  uint32_t options) {
    if (*err)
        return nullptr;
    if (glyph >= source->maxp.numGlyphs) {
        setStatus(err, kFontKindBadArgument, kFontModuleTrueType, kSiteGlyphRange);
        return nullptr;
    }
    if (!prepareSize(source, err, transform))
        return nullptr;
    const int32_t* p = source->post;
    const bool darken = source->options & kTrueTypeDarkening;
    const bool subpixel = source->renderMode != 0;
    bool hinted = source->options & kTrueTypeHinting;
    int32_t passFactor = 1;
    int32_t rc;
    for (;;) {
        ScalerRequest request{{p[0], p[1], p[2], p[3], originX, originY},
                              passFactor,
                              HintRequest{0, 0, true, true},
                              darken ? source->darkening.x * passFactor : 0,
                              darken ? source->darkening.y * passFactor : 0};
        request.sizeState = &source->sizeStates[passFactor == 1 ? 0 : 1];
        request.options = options | source->requestOptions;
        if (hinted && subpixel) {
            // Coverage hints on sixteenths of a pixel across, whole pixels
            // down; the advance keeps to the rasterizer's samples.
            request.hint = HintRequest{7, 0, false, true, source->renderMode == 1 ? 8 : 6, 1};
            if (passFactor == 1)
                request.options |= kRequestHinting | kRequestDensityCheck | kDensityLimit;
        }
        rc = outlineOnce(source, glyph, hinted, &request, &out);
        if (rc == kScalerRedrawUnhinted) {
            hinted = false;
        } else if (rc == kScalerRedrawDoubled && passFactor == 1) {
            // Too busy for its pixels: hinted at twice the size, then
            // scaled back.
            passFactor = 2;
            source->sizeRestored = false;
            if (!applySize(source, err, passFactor))
                return nullptr;
        } else {
            break;
        }
    }
    if (passFactor != 1)
        source->sizeRestored = false;
    if (rc == kScalerOk)
        return out.zone;
    if (rc == kScalerOutOfRange)
        setStatus(err, kFontKindOutOfRange, kFontModuleTrueType, kSiteOutOfRange);
    else if (rc == kScalerTableNull)
        setStatus(err, kFontKindOutOfMemory, kFontModuleTrueType, kSiteOutline);
    else
        setStatus(err, kFontKindTooComplex, kFontModuleTrueType, kSiteOutline);
    return nullptr;
}

// The bounds of the points of the zone's contours (phantoms left out).
void includeZoneBounds(const PointZone& z, const ScalerGlyphOutput& placed, OutlineBatchOf<false, false>* batch) {
    if (z.contourCount <= 0)
        return;
    if (placed.contourBoundsKnown) {
        batch->includeBounds(placed.contourXMin, placed.contourYMin, placed.contourXMax, placed.contourYMax);
        return;
    }
    const uint32_t n = std::min<uint32_t>(z.contourEnds[z.contourCount - 1] + 1u, z.pointCount);
    int32_t xMin = INT32_MAX, yMin = INT32_MAX, xMax = INT32_MIN, yMax = INT32_MIN;
    for (uint32_t i = 0; i < n; ++i) {
        xMin = std::min(xMin, z.x[i]), xMax = std::max(xMax, z.x[i]);
        yMin = std::min(yMin, z.y[i]), yMax = std::max(yMax, z.y[i]);
    }
    batch->includeBounds(xMin, yMin, xMax, yMax);
}

// The rasterizer works with y down.
struct RasterSink {
    CoveragePathSink* raster;
    void moveTo(int32_t x, int32_t y) { raster->moveTo(raster, x, -y); }
    void lineTo(int32_t x, int32_t y) { raster->lineTo(raster, x, -y); }
    void quadTo(int32_t cx, int32_t cy, int32_t x, int32_t y) { raster->quadTo(raster, cx, -cy, x, -y); }
};

}  // namespace

bool openTrueTypeSource(TrueTypeSource* source, FontError* err, FontAllocator* allocator, SfntFont* font) {
    *source = TrueTypeSource{};
    source->font = font;
    source->allocator = allocator;
    source->caller = ScalerCaller{readTableForCore,
                                  releaseTableForCore,
                                  tableLengthForCore,
                                  horizontalMetricsForCore,
                                  fontHasVerticalMetrics(font) ? verticalMetricsForCore : nullptr,
                                  source,
                                  int32_t(fontUnitsPerEm(font)),
                                  fontIndexToLocFormat(font) != 0,
                                  fontIntegerPpem(font),
                                  0,
                                  0};
    int32_t lineGap;
    fontLineMetrics(font, &source->caller.ascender, &source->caller.descender, &lineGap);
    TableStream* maxp = fontTable(font, kKeptMaxp);
    if (!maxp) {
        setStatus(err, 5, kFontModuleTrueType, kSiteNoMaxp);
        return false;
    }
    FontError readErr = 0;
    uint8_t bytes[32];
    const uint32_t length = maxp->length(maxp);
    for (uint32_t i = 0; i < 32 && length == 32; ++i)
        bytes[i] = uint8_t(maxp->readU8(maxp, &readErr, i));
    if (length != 32 || readErr || readMaxpRecord(bytes, 32, &source->maxp) || source->maxp.version != 0x00010000) {
        setStatus(err, kFontKindMalformed, kFontModuleTrueType, kSiteBadMaxp);
        return false;
    }
    source->dirty = true;
    return true;
}

void closeTrueTypeSource(TrueTypeSource* source) {
    FontAllocator* allocator = source->allocator;
    if (!allocator)
        return;
    while (OpenTableNode* node = source->openTables) {
        source->openTables = node->next;
        node->stream->unlockRange(node->stream, &node->range);
        allocator->free(allocator, node);
    }
    while (OpenTableNode* node = source->spareTables) {
        source->spareTables = node->next;
        allocator->free(allocator, node);
    }
    if (source->raster) {
        freeCoveragePathSink(source->raster);
        allocator->free(allocator, source->raster);
        source->raster = nullptr;
    }
    allocator->free(allocator, source->key);
    allocator->free(allocator, source->fontBlock);
    allocator->free(allocator, source->glyphBlock);
    for (SizeStateSlot& slot : source->sizeStates)
        allocator->free(allocator, slot.bytes), slot.bytes = nullptr;
    source->key = nullptr;
    source->fontBlock = source->glyphBlock = nullptr;
}

void markTrueTypeDirty(TrueTypeSource* source) { source->dirty = true; }

FontError outlineTrueTypeGlyph(TrueTypeSource* source, FontError* err, uint32_t glyph, int32_t originX,
                               int32_t originY, const int32_t transform[4], int32_t recordingMode,
                               OutlineRecord* record, const BufferAllocator* buffers) {
    // Recorded as given or flattened, the outline's bounds are its points'.
    const int32_t mode = recordingMode ? recordingMode : 1;
    const bool pointBounds = mode == kRecordAsGiven || mode == kRecordFlattened;
    ScalerGlyphOutput placed{};
    const PointZone* zone = runTrueTypeGlyph(source, err, glyph, originX, originY, transform, placed,
                                             pointBounds ? uint32_t(kRequestContourBounds) : 0u);
    OutlineRecorder recorder;
    beginOutline(&recorder, source->allocator, err, record, mode);
    if (zone) {
        if (recorder.mode == kRecordAsGiven || recorder.mode == kRecordFlattened) {
            // Segments of the zone's own points and midpoints between
            // them: its points bound them.
            OutlineBatchOf<false, false> batch(&recorder);
            emitGlyphZone(*zone, batch);
            includeZoneBounds(*zone, placed, &batch);
            batch.flush();
        } else {
            OutlineBatchOf<true, false> batch(&recorder);
            emitGlyphZone(*zone, batch);
            batch.flush();
        }
    }
    finishOutline(&recorder, buffers, record);
    if (zone) {
        const uint32_t p1 = zone->pointCount - kPhantomPoints;
        // Phantom 1 sits on the origin, so phantom 2 ends the advance.
        record->advanceX = zone->x[p1 + 1];
        record->advanceY = zone->y[p1 + 1];
    }
    return *err;
}

FontError renderTrueTypeGlyph(TrueTypeSource* source, FontError* err, uint32_t glyph, int32_t originX,
                              int32_t originY, const int32_t transform[4], BitmapRecord* bitmap,
                              const BufferAllocator* buffers) {
    const int32_t mode = source->renderMode;
    const int32_t factor = mode == 2 ? 3 : 1;
    // The origin's fraction is drawn; its whole pixels place the bitmap.
    ScalerGlyphOutput placed{};
    const PointZone* zone =
        runTrueTypeGlyph(source, err, glyph, factor * (originX & 0xFFFF), originY & 0xFFFF, transform, placed, 0);
    if (!zone)
        return *err;
    CoveragePathSink* raster = source->raster;
    if (!raster) {
        if (!(raster = fontAllocZeroed<CoveragePathSink>(source->allocator, err, kFontModuleTrueType, kSiteRaster)))
            return *err;
        initCoveragePathSink(raster, source->allocator, err);
        source->raster = raster;
    }
    raster->status = raster->lines.err = err;  // this glyph's
    resetCoveragePathSink(raster);
    RasterSink sink{raster};
    emitGlyphZone(*zone, sink);
    CoverageRect r;
    finishCoverageBitmap(raster, mode, source->options, bitmap, buffers, kFontModuleTrueType, kSiteRenderGrow, err, &r);
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (!*err) {
        const uint32_t p1 = zone->pointCount - kPhantomPoints;
        auto clamped = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 4, INT32_MAX / 4)); };
        int32_t advanceX = clamped(int64_t(zone->x[p1 + 1]) - zone->x[p1]);
        const int32_t advanceY = clamped(int64_t(zone->y[p1 + 1]) - zone->y[p1]);
        bitmap->width = width;
        bitmap->height = height;
        bitmap->left = r.left;
        bitmap->top = r.top;
        bitmap->rowBytes = width;
        rasterizeCoverage(raster, bitmap);
        if (mode == 2) {
            if (!(source->options & kTrueTypeUnfiltered)) {
                if (source->options & kTrueTypeThreeTap)
                    filterSubpixels3(raster, bitmap);
                else
                    filterSubpixels5(raster, bitmap);
            }
            bitmap->left /= 3;
            bitmap->width /= 3;
            advanceX = (advanceX + 2) / 3;
        }
        bitmap->left += originX >> 16;
        bitmap->top = -bitmap->top + (originY >> 16);
        bitmap->advanceX = clamped(int64_t(advanceX) + originX);
        bitmap->advanceY = clamped(int64_t(advanceY) + originY);
        // The size's contrast is the 1-bit threshold: one half from 12 px
        // up, lower below, where a thin stroke off the grid would vanish.
        // (The rasterizer has no dropout control.)
        if (mode == 0)
            packMonoBitmap(uint32_t(std::max(source->darkening.contrast, 1)), bitmap);
    }
    trimCoveragePathSink(raster, kKeptRasterBytes);
    return *err;
}
