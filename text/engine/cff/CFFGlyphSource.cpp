// Unhinted CFF glyph outlines: the charstring's design coordinates mapped
// by the combined matrix into the outline recorder.
#include "text/engine/cff/CFFGlyphSource.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "text/engine/cff/CFFHinting.h"
#include "text/engine/cff/Charstring.h"
#include "text/engine/cff/Fixed30.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/FixedPoint.h"
#include "text/engine/raster/CoverageRasterizer.h"

namespace {

enum GlyphSourceSite : uint32_t {
    kSiteNoCff = 40,
    kSiteGlyphRange = 41,
    kSiteNotBuilt = 42,
};

struct MappedSink {
    CharstringSink sink;
    OutlineRecorder* recorder;
    int32_t m[4];
    int32_t originX, originY;

    void map(int32_t x, int32_t y, int32_t* ox, int32_t* oy) const {
        *ox = fixMul16(x, m[0]) + fixMul16(y, m[2]) + originX;
        *oy = fixMul16(x, m[1]) + fixMul16(y, m[3]) + originY;
    }
};

MappedSink* mapped(CharstringSink* s) { return static_cast<MappedSink*>(s->object); }

void mappedMove(CharstringSink* s, int32_t x, int32_t y) {
    int32_t px, py;
    mapped(s)->map(x, y, &px, &py);
    outlineMoveTo(mapped(s)->recorder, px, py);
}
void mappedLine(CharstringSink* s, int32_t x, int32_t y) {
    int32_t px, py;
    mapped(s)->map(x, y, &px, &py);
    outlineLineTo(mapped(s)->recorder, px, py);
}
void mappedCurve(CharstringSink* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    int32_t p[6];
    mapped(s)->map(x1, y1, &p[0], &p[1]);
    mapped(s)->map(x2, y2, &p[2], &p[3]);
    mapped(s)->map(x3, y3, &p[4], &p[5]);
    outlineCubicTo(mapped(s)->recorder, p[0], p[1], p[2], p[3], p[4], p[5]);
}
void mappedClose(CharstringSink*) {}

}  // namespace

bool createCFFGlyphSource(CFFGlyphContext* context, SfntFont* font) {
    TableStream* stream = fontTable(font, kKeptCff);
    if (!stream) {
        setStatus(&context->err, kFontKindBadArgument, kFontModuleCffGlyph, kSiteNoCff);
        return false;
    }
    CFFCursor cursor{stream, 0, 0};
    context->cff = openCFFFont(context->allocator, &context->err, &cursor);
    return context->cff != nullptr;
}

void destroyCFFGlyphSource(CFFGlyphContext* context) {
    closeCFFFont(context->cff);
    context->cff = nullptr;
}

uint32_t cffGlyphCount(const CFFGlyphContext* context) { return context->cff ? context->cff->charStrings.count : 0; }

FontError outlineCFFGlyph(CFFGlyphContext* context, uint32_t glyph, int32_t originX, int32_t originY,
                          const int32_t transform[4], OutlineRecord* record, const BufferAllocator* buffers) {
    FontError* err = &context->err;
    if (*err)
        return *err;
    if (context->options & (kCFFGlyphHinting | kCFFGlyphDarkening)) {
        // Hinted and darkened CFF outlines are not built yet.
        setStatus(err, kFontKindUnsupported, kFontModuleCffGlyph, kSiteNotBuilt);
        return *err;
    }
    if (!context->cff || glyph >= context->cff->charStrings.count) {
        setStatus(err, kFontKindBadArgument, kFontModuleCffGlyph, kSiteGlyphRange);
        return *err;
    }
    selectFontDict(context->cff, glyph);
    MappedSink target{{mappedMove, mappedLine, mappedCurve, mappedClose, nullptr, nullptr}, nullptr, {}, originX, originY};
    target.sink.object = &target;
    const int32_t* fm = context->cff->fontMatrix;
    const int32_t fontMatrix[4] = {fm[0], fm[1], fm[2], fm[3]};
    combineMatrices(fontMatrix, transform, target.m);
    OutlineRecorder recorder;
    target.recorder = &recorder;
    beginOutline(&recorder, context->allocator, err, record, context->recordingMode ? context->recordingMode : 2);
    int32_t advance = 0;
    if (!*err)
        interpretCharstring(context->cff, err, glyph, &target.sink, &advance);
    finishOutline(&recorder, buffers, record);
    record->advanceX = fixMul16(advance, target.m[0]) + originX;
    record->advanceY = fixMul16(advance, target.m[1]) + originY;
    return *err;
}

namespace {

enum RenderSite : uint32_t {
    kSiteRenderGrow = 43,
};

// Charstring points into the rasterizer: mapped, moved by the origin's
// fraction, y turned downward.
struct RasterTarget {
    CharstringSink sink;
    CoveragePathSink raster;
    int32_t m[4];
    int32_t fractionX, fractionY;

    void map(int32_t x, int32_t y, int32_t* ox, int32_t* oy) const {
        *ox = fixMul16(x, m[0]) + fixMul16(y, m[2]) + fractionX;
        *oy = -(fixMul16(x, m[1]) + fixMul16(y, m[3]) + fractionY);
    }
};

RasterTarget* rasterTarget(CharstringSink* s) { return static_cast<RasterTarget*>(s->object); }

void rasterMove(CharstringSink* s, int32_t x, int32_t y) {
    RasterTarget* t = rasterTarget(s);
    int32_t px, py;
    t->map(x, y, &px, &py);
    t->raster.moveTo(&t->raster, px, py);
}
void rasterLine(CharstringSink* s, int32_t x, int32_t y) {
    RasterTarget* t = rasterTarget(s);
    int32_t px, py;
    t->map(x, y, &px, &py);
    t->raster.lineTo(&t->raster, px, py);
}
void rasterCurve(CharstringSink* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    RasterTarget* t = rasterTarget(s);
    int32_t p[6];
    t->map(x1, y1, &p[0], &p[1]);
    t->map(x2, y2, &p[2], &p[3]);
    t->map(x3, y3, &p[4], &p[5]);
    t->raster.cubicTo(&t->raster, p[0], p[1], p[2], p[3], p[4], p[5]);
}

// Coverage a monochrome pixel needs: half the standard stem width or the
// whole stem height in pixels, whichever is less, at most 128.
uint32_t monochromeThreshold(const CFFFont* cff, const int32_t m[4]) {
    int32_t emScale = fixMul16(1000 << 16, cff->fontMatrix[0] >> 14);
    if (emScale <= 0)
        return 128;
    int32_t stemX, stemY;
    standardStems(&cff->priv, emScale, &stemX, &stemY);
    int64_t xPixels = std::llabs(int64_t(fixMul16(stemX, m[0]))) / 2, yPixels = std::llabs(int64_t(fixMul16(stemY, m[3])));
    int64_t threshold = (255 * std::min(xPixels, yPixels) + 32768) >> 16;
    return uint32_t(std::clamp<int64_t>(threshold, 0, 128));
}

}  // namespace

FontError renderCFFGlyph(CFFGlyphContext* context, uint32_t glyph, int32_t originX, int32_t originY,
                         const int32_t transform[4], int32_t renderMode, uint32_t renderOptions,
                         BitmapRecord* bitmap, const BufferAllocator* buffers) {
    FontError* err = &context->err;
    if (*err)
        return *err;
    if (context->options & (kCFFGlyphHinting | kCFFGlyphDarkening)) {
        // Hinted and darkened CFF bitmaps are not built yet.
        setStatus(err, kFontKindUnsupported, kFontModuleCffGlyph, kSiteNotBuilt);
        return *err;
    }
    if (!context->cff || glyph >= context->cff->charStrings.count) {
        setStatus(err, kFontKindBadArgument, kFontModuleCffGlyph, kSiteGlyphRange);
        return *err;
    }
    selectFontDict(context->cff, glyph);
    int32_t wide[4] = {transform[0], transform[1], transform[2], transform[3]};
    if (renderMode == kRenderSubpixel)
        wide[0] = int32_t(std::clamp<int64_t>(int64_t(wide[0]) * 3, INT32_MIN, INT32_MAX)),
        wide[2] = int32_t(std::clamp<int64_t>(int64_t(wide[2]) * 3, INT32_MIN, INT32_MAX));
    auto* target = static_cast<RasterTarget*>(context->allocator->alloc(context->allocator, sizeof(RasterTarget)));
    if (!target) {
        setStatus(err, kFontKindOutOfMemory, kFontModuleCffGlyph, kSiteRenderGrow);
        return *err;
    }
    target->sink = {rasterMove, rasterLine, rasterCurve, mappedClose, nullptr, target};
    const int32_t* fm = context->cff->fontMatrix;
    const int32_t fontMatrix[4] = {fm[0], fm[1], fm[2], fm[3]};
    combineMatrices(fontMatrix, wide, target->m);
    target->fractionX = (renderMode == kRenderSubpixel ? 3 : 1) * (originX & 0xFFFF);
    target->fractionY = originY & 0xFFFF;
    initCoveragePathSink(&target->raster, context->allocator, err);
    int32_t advance = 0;
    interpretCharstring(context->cff, err, glyph, &target->sink, &advance);
    finishCoveragePath(&target->raster);
    CoverageRect r;
    coverageBounds(&target->raster, renderMode, renderOptions, &r);
    int32_t width = r.right - r.left, height = r.bottom - r.top;
    uint64_t needed = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0));
    if (!*err && needed > uint64_t(kMaxCoverageBytes))
        setStatus(err, kFontKindTooComplex, kFontModuleCffGlyph, kSiteRenderGrow);
    if (!*err && needed > bitmap->capacity) {
        void* grown = buffers ? buffers->grow(buffers->object, bitmap->buffer, size_t(needed)) : nullptr;
        if (!grown) {
            setStatus(err, kFontKindBufferGrowth, kFontModuleCffGlyph, kSiteRenderGrow);
        } else {
            bitmap->buffer = static_cast<uint8_t*>(grown);
            bitmap->capacity = uint32_t(needed);
        }
    }
    if (!*err) {
        bitmap->width = width;
        bitmap->height = height;
        bitmap->left = r.left;
        bitmap->top = r.top;
        bitmap->rowBytes = width;
        rasterizeCoverage(&target->raster, bitmap);
        int32_t advanceX = fixMul16(advance, target->m[0]);
        if (renderMode == kRenderSubpixel) {
            if (!(renderOptions & kRenderUnfiltered)) {
                if (renderOptions & kRenderThreeTap)
                    filterSubpixels3(&target->raster, bitmap);
                else
                    filterSubpixels5(&target->raster, bitmap);
            }
            bitmap->left /= 3;
            bitmap->width /= 3;
            advanceX = (advanceX + 2) / 3;
        }
        // y up from here: top is the upper edge of the top row.
        bitmap->left += originX >> 16;
        bitmap->top = -bitmap->top + (originY >> 16);
        bitmap->advanceX = advanceX + originX;
        bitmap->advanceY = fixMul16(advance, target->m[1]) + originY;
        if (renderMode == kRenderMonochrome)
            packMonoBitmap(monochromeThreshold(context->cff, target->m), bitmap);
    }
    freeCoveragePathSink(&target->raster);
    context->allocator->free(context->allocator, target);
    return *err;
}
