#include "text/engine/GlyphScaler.h"

#include <cstdlib>

#include "text/engine/font/SfntFont.h"

namespace {

enum GlyphScalerSite : uint32_t {
    kSiteCreate = 20,
    kSiteRenderMode = 21,
    kSiteOptions = 22,
    kSiteRecordingMode = 23,
    kSiteTransform = 24,
};

bool transformInRange(const int32_t t[6]) {
    for (int i = 0; i < 4; ++i)
        if (std::llabs(int64_t(t[i])) > (int64_t(2000) << 16))
            return false;
    return std::llabs(int64_t(t[4])) <= (int64_t(24000) << 16) && std::llabs(int64_t(t[5])) <= (int64_t(24000) << 16);
}

void syncKindPart(GlyphScaler* scaler) {
    scaler->cff.options = scaler->options;
    scaler->cff.recordingMode = scaler->recordingMode ? scaler->recordingMode : 1;
    if (scaler->trueType.renderMode != scaler->renderMode || scaler->trueType.options != scaler->options)
        markTrueTypeDirty(&scaler->trueType);
    scaler->trueType.renderMode = scaler->renderMode;
    scaler->trueType.options = scaler->options;
}

}  // namespace

GlyphScaler* createGlyphScaler(FontAllocator* allocator, FontError* status, SfntFont* font,
                               const BufferAllocator* bitmapAllocator, int32_t renderMode, uint32_t options) {
    auto* scaler = fontAllocZeroed<GlyphScaler>(allocator, status, kFontModuleTrueType, kSiteCreate);
    if (!scaler)
        return nullptr;
    scaler->allocator = allocator;
    scaler->font = font;
    if (bitmapAllocator)
        scaler->bitmapAllocator = *bitmapAllocator;
    scaler->kind = fontIsCFF(font) ? kScalerCFF : kScalerTrueType;
    FontError err = 0;
    setRenderMode(scaler, &err, renderMode);
    setScalerOptions(scaler, &err, options);
    if (!err) {
        if (scaler->kind == kScalerCFF) {
            scaler->cff.allocator = allocator;
            createCFFGlyphSource(&scaler->cff, font);
            err = scaler->cff.err;
        } else {
            openTrueTypeSource(&scaler->trueType, &err, allocator, font);
        }
    }
    if (err) {
        setStatus(status, err);
        destroyGlyphScaler(scaler);
        return nullptr;
    }
    syncKindPart(scaler);
    return scaler;
}

void destroyGlyphScaler(GlyphScaler* scaler) {
    if (!scaler)
        return;
    if (scaler->kind == kScalerCFF)
        destroyCFFGlyphSource(&scaler->cff);
    else
        closeTrueTypeSource(&scaler->trueType);
    scaler->allocator->free(scaler->allocator, scaler);
}

void setRenderMode(GlyphScaler* scaler, FontError* status, int32_t mode) {
    if (mode < 0 || mode > 2) {
        setStatus(status, kFontKindBadArgument, kFontModuleTrueType, kSiteRenderMode);
        return;
    }
    scaler->renderMode = mode;
    syncKindPart(scaler);
}

void setScalerOptions(GlyphScaler* scaler, FontError* status, uint32_t options) {
    if (options >= 16) {
        setStatus(status, kFontKindBadArgument, kFontModuleTrueType, kSiteOptions);
        return;
    }
    scaler->options = options;
    syncKindPart(scaler);
}

void setOutlineRecordingMode(GlyphScaler* scaler, FontError* status, int32_t mode) {
    if (mode < 0 || mode >= 4) {
        setStatus(status, kFontKindBadArgument, kFontModuleTrueType, kSiteRecordingMode);
        return;
    }
    scaler->recordingMode = mode;
    syncKindPart(scaler);
}

uint32_t glyphCount(const GlyphScaler* scaler) {
    return scaler->kind == kScalerCFF ? cffGlyphCount(&scaler->cff) : scaler->trueType.maxp.numGlyphs;
}

void renderGlyph(GlyphScaler* scaler, FontError* status, uint32_t glyph, const int32_t transform[6],
                 BitmapRecord* bitmap) {
    FontError err = 0;
    if (!transformInRange(transform)) {
        setStatus(&err, kFontKindOutOfRange, kFontModuleTrueType, kSiteTransform);
    } else if (scaler->kind == kScalerCFF) {
        scaler->cff.err = 0;
        err = renderCFFGlyph(&scaler->cff, glyph, transform[4], transform[5], transform, scaler->renderMode,
                             scaler->options, bitmap, &scaler->bitmapAllocator);
    } else {
        renderTrueTypeGlyph(&scaler->trueType, &err, glyph, transform[4], transform[5], transform, bitmap,
                            &scaler->bitmapAllocator);
    }
    if (err) {
        setStatus(status, err);
        bitmap->width = bitmap->height = 0;
        bitmap->advanceX = bitmap->advanceY = 0;
        bitmap->left = transform[4] >> 16;
        bitmap->top = transform[5] >> 16;
    }
}

void outlineGlyph(GlyphScaler* scaler, FontError* status, uint32_t glyph, const int32_t transform[6],
                  OutlineRecord* record) {
    FontError err = 0;
    if (!transformInRange(transform)) {
        setStatus(&err, kFontKindOutOfRange, kFontModuleTrueType, kSiteTransform);
    } else if (scaler->kind == kScalerCFF) {
        scaler->cff.err = 0;
        err = outlineCFFGlyph(&scaler->cff, glyph, transform[4], transform[5], transform, record,
                              &scaler->bitmapAllocator);
    } else {
        outlineTrueTypeGlyph(&scaler->trueType, &err, glyph, transform[4], transform[5], transform,
                             scaler->recordingMode ? scaler->recordingMode : 1, record, &scaler->bitmapAllocator);
    }
    if (err) {
        setStatus(status, err);
        record->wordCount = 0;
        record->xMin = record->yMin = record->xMax = record->yMax = 0;
        record->advanceX = record->advanceY = 0;
    }
}
