#include "text/field/glyph/GlyphRunImages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/geometry/FixedPoint.h"
#include "render/software/GlyphGamma.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/FontAlignment.h"
#include "text/field/glyph/FontHash.h"
#include "text/field/glyph/GlyphCache.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/GlyphPlacement.h"
#include "text/field/glyph/GlyphRasterizer.h"
#include "text/field/glyph/GlyphRenderSettings.h"

namespace {

// Boxes this large in either direction are not rasterized.
constexpr int32_t kMaxGlyphBox = 1024;

bool isFontEngineFont(const FontCharacter& font) {
    return font.tagCode() == FontCharacter::kDefineFont4;
}

int32_t definingVersion(const FontCharacter& font) {
    return font.movie() != nullptr ? font.movie()->getSwfVersion() : 0;
}

int32_t fixed16(double value) {
    return roundToInt32(std::rint(value * 65536));
}

// The glyph's normalized outline from the outline cache, built and added
// when missing. `owned` is set when the cache refused it (the caller frees
// it).
NormalizedOutline* acquireOutline(GlyphEngine& engine, FontCharacter& font, uint32_t fontKey, uint16_t code,
                                  float outlineSize, bool* owned) {
    *owned = false;
    GlyphCache* cache = engine.outlineCache();
    if (cache == nullptr)
        return nullptr;
    const uint32_t key[3] = {fontKey, code, uint32_t(fixed16(outlineSize))};
    const GlyphCache::Slot slot = cache->lookup(key, true, engine.clock());
    if (slot.found)
        return static_cast<NormalizedOutline*>(slot.value);
    GlyphOutlineBuilder builder(&font, code);
    const int built = isFontEngineFont(font) ? fetchFontEngineOutline(builder, outlineSize) : fetchSwfGlyphOutline(builder);
    if (built == 0 || builder.outline == nullptr || builder.outline->commandCount < 2)
        return nullptr;
    analyzeFontAlignment(engine, font, *builder.outline);
    NormalizedOutline* outline = normalizeOutline(*builder.outline);
    if (outline == nullptr)
        return nullptr;
    if (cache->insert(slot.link, key, outline, engine.clock()) != 0)
        *owned = true;
    return outline;
}

float outlineSizeFor(const FontCharacter& font, int32_t quarterSize, int32_t gridFit, float rotation, float scaleX,
                     float scaleY) {
    return isFontEngineFont(font) ? fontEngineOutlineSize(float(quarterSize), gridFit, rotation, scaleX, scaleY) : 0;
}

void settingsOf(const GlyphRun& run, const FontCharacter& font, int32_t rootVersion, float inside, float outside,
                GlyphRenderSettings* settings) {
    initCsmSettings(*settings, run.originX, run.originY, float(run.quarterSize) * 0.25f, run.scaleX, run.scaleY,
                    run.rotation, run.subpixel, run.gridFit, inside, outside, rootVersion, definingVersion(font),
                    run.charCode);
}

// The image cache's key of a run's glyph rendered with the settings.
void imageKeyOf(const GlyphEngine& engine, const GlyphRun& run, const FontCharacter& font,
                const GlyphRenderSettings& settings, uint32_t (&key)[GlyphEngine::kImageKeyWords]) {
    const double fractionX = settings.x - std::floor(settings.x);
    const double fractionY = settings.y - std::floor(settings.y);
    const uint32_t words[GlyphEngine::kImageKeyWords] = {
        uint32_t(settings.gridFit) | uint32_t(settings.subpixelLayout) << 8,
        run.fontKey,
        run.charCode,
        uint32_t(fixed16(fractionX)) << 16 | (uint32_t(fixed16(fractionY)) & 0xFFFFu),
        uint32_t(fixed16(settings.size)),
        uint32_t(fixed16(settings.scaleX)),
        uint32_t(fixed16(settings.scaleY)),
        uint32_t(fixed16(settings.insideCutoff)),
        uint32_t(fixed16(settings.outsideCutoff)),
        uint32_t(definingVersion(font)) | uint32_t(engine.rootSwfVersion()) << 16,
        uint32_t(fixed16(settings.rotation)),
    };
    std::memcpy(key, words, sizeof words);
}

// Places the run's box: the image's rectangle within the glyph's box.
void placeImage(GlyphRun& run, const GlyphBox& box, const GlyphImage& image) {
    run.x0 = box.x0 + image.left;
    run.x1 = run.x0 + image.width;
    run.y0 = box.y0 + image.top;
    run.y1 = run.y0 + image.height;
    run.phase = box.phase;
}

// A grey image cut down to the rectangle of its covered pixels (the box of
// a glyph is often several times their area, and every byte of it is read
// on every paint); the image itself when nothing is to be cut, null when
// memory runs out (the image is released then). Sub-pixel images are not
// cut: their phases carry coverage into the column after a covered one.
GlyphImage* trimToCoverage(GlyphImage* image) {
    if (image->kind != GlyphImage::kCoverage)
        return image;
    const int32_t width = image->width, height = image->height;
    int32_t left = width, right = 0, top = height, bottom = 0;
    for (int32_t y = 0; y < height; y++) {
        const uint8_t* row = image->pixels + size_t(y) * size_t(width);
        int32_t first = 0;
        while (first < width && row[first] == 0)
            first++;
        if (first == width)
            continue;
        int32_t last = width;
        while (row[last - 1] == 0)
            last--;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (top >= bottom)
        left = right = top = bottom = 0;
    if (left == 0 && top == 0 && right == width && bottom == height)
        return image;
    GlyphImage* trimmed = GlyphImage::create(image->kind, uint16_t(right - left), uint16_t(bottom - top),
                                             image->extraWordCount);
    if (trimmed != nullptr) {
        std::memcpy(trimmed->extraWords, image->extraWords, sizeof(uint32_t) * image->extraWordCount);
        trimmed->left = int16_t(left);
        trimmed->top = int16_t(top);
        for (int32_t y = top; y < bottom; y++)
            std::memcpy(trimmed->pixels + size_t(y - top) * trimmed->width,
                        image->pixels + size_t(y) * size_t(width) + left, size_t(trimmed->width));
    }
    GlyphImage::release(image);
    return trimmed;
}

}  // namespace

uint32_t premultipliedTextColour(uint32_t argb) {
    const uint32_t a = argb >> 24;
    auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | channel(argb >> 16 & 0xFF) << 16 | channel(argb >> 8 & 0xFF) << 8 | channel(argb & 0xFF);
}

GlyphOrigin snapGlyphOrigin(bool fontEngineFont, int32_t gridFit, float rotation, double x, double y) {
    const double degrees = double(rotation) / 3.141 * 180;
    const long whole = std::isfinite(degrees) && std::fabs(degrees) < 1e9 ? std::lrint(degrees) : 1;
    if (whole % 90 != 0)
        return {x, y};
    const double snappedY = gridFit != 0 ? std::rint(y) : std::rint(2 * y) / 2;
    if (!fontEngineFont)
        return {gridFit == 1 ? std::rint(8 * x + 4) / 8 : std::rint(2 * x) / 2, snappedY};
    if (whole % 180 == 0)
        return {gridFit == 1 ? std::rint(8 * x) / 8 : std::rint(2 * x) / 2, snappedY};
    return {gridFit != 0 ? std::rint(x) : std::rint(2 * x) / 2, std::rint(2 * y) / 2};
}

int16_t glyphQuarterSize(int32_t heightTwips) {
    return int16_t(std::clamp(roundToInt32(std::rint(double(heightTwips) / 5)), -32768, 32767));
}

float fittedRotation(int32_t gridFit, float rotation) {
    return gridFit != 0 && std::fabs(rotation) < 0.001f ? 0.0f : rotation;
}

bool queueGlyphRun(GlyphEngine& engine, GlyphRunList& list, const GlyphRunRequest& request, GlyphShift* placed) {
    FontCharacter& font = *request.font;
    const int32_t gridFit = request.gridFit;
    const float rotation = fittedRotation(gridFit, request.rotation);
    if (!std::isfinite(request.x) || !std::isfinite(request.y))
        return false;
    const GlyphOrigin origin = snapGlyphOrigin(isFontEngineFont(font), gridFit, rotation, request.x, request.y);
    GlyphRun run;
    run.fontHandle = font.glyphHandle();
    run.fontKey = fontHash(font);
    run.charCode = request.code;
    run.rotation = rotation;
    run.scaleX = request.scaleX;
    run.scaleY = request.scaleY;
    run.subpixel = uint8_t(request.subpixel);
    run.gridFit = uint8_t(gridFit);
    run.originX = float(origin.x);
    run.originY = float(origin.y);
    run.quarterSize = glyphQuarterSize(request.heightTwips);
    run.colour = premultipliedTextColour(request.colour);
    run.colourClass = textColourClass(request.colour);
    run.gammaBlend = 1;
    GlyphRenderSettings settings;
    settingsOf(run, font, engine.rootSwfVersion(), request.row->adjustedInside, request.row->adjustedOutside,
               &settings);
    bool owned = false;
    NormalizedOutline* outline = acquireOutline(
        engine, font, run.fontKey, request.code,
        outlineSizeFor(font, run.quarterSize, settings.gridFit, rotation, run.scaleX, run.scaleY), &owned);
    if (outline == nullptr)
        return false;
    GlyphTransform transform;
    GlyphBox box;
    GlyphShift shift;
    const bool placedNow =
        placeGlyph(*outline, settings, definingVersion(font) > 8, &transform, &box, &shift, nullptr);
    if (owned)
        std::free(outline);
    if (!placedNow)
        return false;
    if (placed != nullptr)
        *placed = shift;
    run.x0 = box.x0;
    run.x1 = box.x0 + box.width;
    run.y0 = box.y0;
    run.y1 = box.y0 + box.height;
    run.phase = box.phase;
    // An image already in the cache goes with the run (the list takes its
    // reference): painting then has nothing to place or look up again.
    GlyphCache* cache = rotation == 0 ? engine.imageCache() : nullptr;
    if (cache != nullptr) {
        uint32_t imageKey[GlyphEngine::kImageKeyWords];
        imageKeyOf(engine, run, font, settings, imageKey);
        const GlyphCache::Slot slot = cache->lookup(imageKey, true, engine.clock());
        if (slot.found) {
            run.image = static_cast<GlyphImage*>(slot.value);
            placeImage(run, box, *run.image);
        }
    }
    const CsmTableRow& row = *request.row;
    GlyphAaKey key;
    key.size = row.fontSize;
    key.mode = row.colorType;
    const float values[5] = {row.insideCutoff, row.outsideCutoff, row.weight, row.adjustedInside, row.adjustedOutside};
    std::memcpy(key.values, values, sizeof values);
    list.addGlyph(run, key);
    return true;
}

void encodeSubpixelSkips(uint32_t* pixels, int32_t width, int32_t height) {
    for (int32_t j = 0; j < height; j++) {
        uint32_t* row = pixels + size_t(j) * size_t(width);
        uint32_t counter = 255;
        for (int32_t i = width - 1; i >= 0; i--) {
            if ((row[i] >> 24) == 0) {
                row[i] = (row[i] & 0x00FFFFFFu) | counter << 24;
                counter = std::min<uint32_t>(counter + 1, 255);
            } else {
                row[i] &= 0x00FFFFFFu;
                counter = 0;
            }
        }
    }
}

void buildGlyphImage(GlyphEngine& engine, GlyphRun& run, const GlyphAaKey& key) {
    FontCharacter* found = FontCharacter::fromGlyphHandle(run.fontHandle);
    if (found == nullptr) {
        run.imageState = 1;  // the font is gone: nothing is drawn for it
        return;
    }
    FontCharacter& font = *found;
    GlyphRenderSettings settings;
    settingsOf(run, font, engine.rootSwfVersion(), key.values[3], key.values[4], &settings);
    const bool newRounding = definingVersion(font) > 8;
    // Rotated glyphs are rendered for their draw alone.
    GlyphCache* cache = run.rotation == 0 ? engine.imageCache() : nullptr;
    uint32_t imageKey[GlyphEngine::kImageKeyWords];
    imageKeyOf(engine, run, font, settings, imageKey);
    GlyphCache::Slot slot{nullptr, nullptr, false};
    GlyphBox box;
    GlyphShift shift;
    GlyphImage* image = nullptr;
    if (cache != nullptr) {
        slot = cache->lookup(imageKey, true, engine.clock());
        // A cached image is placed from its placement record: its outline
        // is neither fetched nor placed again.
        if (slot.found) {
            GlyphPlacementRecord record;
            image = static_cast<GlyphImage*>(slot.value);
            std::memcpy(record.words, image->extraWords, sizeof record.words);
            if (!placeCachedGlyph(settings, record, newRounding, &box, &shift)) {
                run.imageState = 1;
                return;
            }
        }
    }
    if (image == nullptr) {
        bool owned = false;
        NormalizedOutline* outline = acquireOutline(
            engine, font, run.fontKey, run.charCode,
            outlineSizeFor(font, run.quarterSize, settings.gridFit, run.rotation, run.scaleX, run.scaleY), &owned);
        if (outline == nullptr) {
            run.imageState = 1;
            return;
        }
        GlyphTransform transform;
        GlyphPlacementRecord record;
        const bool placed = placeGlyph(*outline, settings, newRounding, &transform, &box, &shift, &record);
        if (!placed || box.width >= kMaxGlyphBox || box.height >= kMaxGlyphBox || box.width == 0 ||
            box.height == 0) {
            if (owned)
                std::free(outline);
            run.imageState = 1;
            return;
        }
        const bool subpixel = settings.subpixelLayout != 0;
        image = GlyphImage::create(subpixel ? GlyphImage::kSubpixel : GlyphImage::kCoverage, box.width, box.height,
                                   GlyphPlacementRecord::kWords);
        if (image == nullptr) {
            if (owned)
                std::free(outline);
            return;
        }
        rasterizeGlyph(*outline, transform, *image);
        if (owned)
            std::free(outline);
        if (subpixel)
            encodeSubpixelSkips(reinterpret_cast<uint32_t*>(image->pixels), image->width, image->height);
        std::memcpy(image->extraWords, record.words, sizeof record.words);
        image = trimToCoverage(image);
        if (image == nullptr)
            return;
        if (cache != nullptr && cache->insert(slot.link, imageKey, image, engine.clock()) == 0)
            image->refCount++;
    }
    placeImage(run, box, *image);
    run.image = image;
    image->refCount++;
}
