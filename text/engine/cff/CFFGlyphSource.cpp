// Unhinted CFF glyph outlines: the charstring's design coordinates mapped
// by the combined matrix into the outline recorder.
#include "text/engine/cff/CFFGlyphSource.h"

#include "text/engine/cff/Charstring.h"
#include "text/engine/cff/Fixed30.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/FixedPoint.h"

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
