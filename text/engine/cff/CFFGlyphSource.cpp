// CFF glyph outlines and bitmaps: the charstring run through the path
// builder (hint maps, darkening) into the outline recorder or the
// rasterizer, a second time with the offsets reversed when darkening met a
// font whose outer contours wind clockwise.
#include "text/engine/cff/CFFGlyphSource.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "text/engine/cff/Charstring.h"
#include "text/engine/cff/HintedPathBuilder.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/FixedPoint.h"
#include "text/engine/raster/CoverageRasterizer.h"

namespace {

enum GlyphSourceSite : uint32_t {
    kSiteNoCff = 40,
    kSiteBuilderMemory = 42,
    kSiteRenderGrow = 43,
};

struct RecorderOutput {
    HintedPathOutput out;
    OutlineRecorder recorder;
};
OutlineRecorder* recorderOf(HintedPathOutput* o) { return &static_cast<RecorderOutput*>(o->object)->recorder; }
void recordMove(HintedPathOutput* o, int32_t x, int32_t y) { outlineMoveTo(recorderOf(o), x, y); }
void recordLine(HintedPathOutput* o, int32_t x, int32_t y) { outlineLineTo(recorderOf(o), x, y); }
void recordCubic(HintedPathOutput* o, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    outlineCubicTo(recorderOf(o), x1, y1, x2, y2, x3, y3);
}

// The rasterizer takes y downward.
struct RasterOutput {
    HintedPathOutput out;
    CoveragePathSink raster;
};
CoveragePathSink* rasterOf(HintedPathOutput* o) { return &static_cast<RasterOutput*>(o->object)->raster; }
// The lowest coordinate has no negation; the rasterizer refuses either.
int32_t down(int32_t y) { return y == INT32_MIN ? INT32_MAX : -y; }
void rasterMove(HintedPathOutput* o, int32_t x, int32_t y) { rasterOf(o)->moveTo(rasterOf(o), x, down(y)); }
void rasterLine(HintedPathOutput* o, int32_t x, int32_t y) { rasterOf(o)->lineTo(rasterOf(o), x, down(y)); }
void rasterCubic(HintedPathOutput* o, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    rasterOf(o)->cubicTo(rasterOf(o), x1, down(y1), x2, down(y2), x3, down(y3));
}

// Advances of absurd transforms saturate.
int32_t addSaturated(int64_t a, int64_t b) { return int32_t(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

// The builder's hint maps are too large for a small stack.
template <typename Output>
struct GlyphPass {
    HintedPathBuilder builder;
    Output output;
};

template <typename Output>
GlyphPass<Output>* newPass(CFFGlyphContext* c) {
    void* memory = c->allocator->alloc(c->allocator, sizeof(GlyphPass<Output>));
    if (!memory) {
        setStatus(&c->err, kFontKindOutOfMemory, kFontModuleCffGlyph, kSiteBuilderMemory);
        return nullptr;
    }
    return new (memory) GlyphPass<Output>;  // nothing zeroed: the maps are large and filled before use
}

// One run of the charstring through the builder; true when darkening
// found the winding reversed and a second pass is due.
bool drawGlyph(CFFGlyphContext* c, uint32_t glyph, HintedPathBuilder* builder, HintedPathOutput* out, int32_t originX,
               int32_t originY, bool reversed, int32_t* advance) {
    initHintedPathBuilder(builder, &c->prepared, out, originX, originY, c->options & kCFFGlyphHinting, reversed);
    interpretCharstring(c->cff, &c->err, glyph, &builder->sink, advance);
    finishHintedPath(builder);
    return !c->err && !reversed && c->prepared.darkening && hintedPathReversed(builder);
}

}  // namespace

bool createCFFGlyphSource(CFFGlyphContext* context, SfntFont* font) {
    TableStream* stream = fontTable(font, kKeptCff);
    if (!stream) {
        setStatus(&context->err, kFontKindBadArgument, kFontModuleCffGlyph, kSiteNoCff);
        return false;
    }
    // The line metrics are kept for a 2048-unit em.
    int32_t ascender, descender, lineGap;
    fontLineMetrics(font, &ascender, &descender, &lineGap);
    context->unitsPerEm = int32_t(fontUnitsPerEm(font));
    context->emAscender = int32_t(int64_t(ascender) * context->unitsPerEm / 2048);
    context->emDescender = int32_t(int64_t(descender) * context->unitsPerEm / 2048);
    CFFCursor cursor{stream, 0, 0};
    context->cff = openCFFFont(context->allocator, &context->err, &cursor);
    context->prepared.valid = false;
    return context->cff != nullptr;
}

void destroyCFFGlyphSource(CFFGlyphContext* context) {
    closeCFFFont(context->cff);
    context->cff = nullptr;
    context->prepared.valid = false;
}

uint32_t cffGlyphCount(const CFFGlyphContext* context) { return context->cff ? context->cff->charStrings.count : 0; }

FontError outlineCFFGlyph(CFFGlyphContext* context, uint32_t glyph, int32_t originX, int32_t originY,
                          const int32_t transform[4], OutlineRecord* record, const BufferAllocator* buffers) {
    FontError* err = &context->err;
    if (*err || !prepareCFFGlyph(context, glyph, transform, kPrepareOutline))
        return *err;
    auto* pass = newPass<RecorderOutput>(context);
    if (!pass)
        return *err;
    pass->output.out = {recordMove, recordLine, recordCubic, &pass->output};
    OutlineRecorder* recorder = &pass->output.recorder;
    int32_t mode = context->recordingMode ? context->recordingMode : kRecordCubics;
    int32_t advance = 0;
    beginOutline(recorder, context->allocator, err, record, mode);
    if (!*err && drawGlyph(context, glyph, &pass->builder, &pass->output.out, originX, originY, false, &advance)) {
        growArrayFree(&recorder->overflowWords);
        beginOutline(recorder, context->allocator, err, record, mode);
        drawGlyph(context, glyph, &pass->builder, &pass->output.out, originX, originY, true, &advance);
    }
    finishOutline(recorder, buffers, record);
    const int32_t* m = context->prepared.matrix;
    record->advanceX = addSaturated(fixMul16(advance, m[0]), originX);
    record->advanceY = addSaturated(fixMul16(advance, m[1]), originY);
    pass->~GlyphPass();
    context->allocator->free(context->allocator, pass);
    return *err;
}

FontError renderCFFGlyph(CFFGlyphContext* context, uint32_t glyph, int32_t originX, int32_t originY,
                         const int32_t transform[4], int32_t renderMode, uint32_t renderOptions,
                         BitmapRecord* bitmap, const BufferAllocator* buffers) {
    FontError* err = &context->err;
    int32_t mode = renderMode == kRenderSubpixel ? kPrepareSubpixel : kPrepareBitmap;
    if (*err || !prepareCFFGlyph(context, glyph, transform, mode))
        return *err;
    auto* pass = newPass<RasterOutput>(context);
    if (!pass)
        return *err;
    pass->output.out = {rasterMove, rasterLine, rasterCubic, &pass->output};
    CoveragePathSink* raster = &pass->output.raster;
    // Hinting places edges for a glyph at a whole pixel: the origin's
    // fraction moves the outline, its whole pixels the bitmap.
    int32_t fractionX = (renderMode == kRenderSubpixel ? 3 : 1) * (originX & 0xFFFF);
    int32_t fractionY = originY & 0xFFFF;
    initCoveragePathSink(raster, context->allocator, err);
    int32_t advance = 0;
    if (drawGlyph(context, glyph, &pass->builder, &pass->output.out, fractionX, fractionY, false, &advance)) {
        resetCoveragePathSink(raster);
        drawGlyph(context, glyph, &pass->builder, &pass->output.out, fractionX, fractionY, true, &advance);
    }
    CoverageRect r;
    finishCoverageBitmap(raster, renderMode, renderOptions, bitmap, buffers, kFontModuleCffGlyph, kSiteRenderGrow, err,
                         &r);
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (!*err) {
        const int32_t* m = context->prepared.matrix;
        bitmap->width = width;
        bitmap->height = height;
        bitmap->left = r.left;
        bitmap->top = r.top;
        bitmap->rowBytes = width;
        rasterizeCoverage(raster, bitmap);
        int32_t advanceX = fixMul16(advance, m[0]);
        if (renderMode == kRenderSubpixel) {
            if (!(renderOptions & kRenderUnfiltered)) {
                if (renderOptions & kRenderThreeTap)
                    filterSubpixels3(raster, bitmap);
                else
                    filterSubpixels5(raster, bitmap);
            }
            bitmap->left /= 3;
            bitmap->width /= 3;
            advanceX = addSaturated(advanceX, 2) / 3;
        }
        // y up from here: top is the upper edge of the top row.
        bitmap->left += originX >> 16;
        bitmap->top = -bitmap->top + (originY >> 16);
        bitmap->advanceX = addSaturated(advanceX, originX);
        bitmap->advanceY = addSaturated(fixMul16(advance, m[1]), originY);
        if (renderMode == kRenderMonochrome)
            packMonoBitmap(context->prepared.monoThreshold, bitmap);
    }
    freeCoveragePathSink(raster);
    pass->~GlyphPass();
    context->allocator->free(context->allocator, pass);
    return *err;
}
