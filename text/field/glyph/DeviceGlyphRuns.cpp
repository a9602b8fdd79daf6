#include "text/field/glyph/DeviceGlyphRuns.h"

#include <cmath>
#include <cstring>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "memory/VMPI.h"
#include "player/util/IntegerClamps.h"
#include "render/software/Canvas.h"
#include "render/software/GlyphGamma.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "text/field/glyph/FontHash.h"
#include "text/field/glyph/GlyphCache.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphRunImages.h"
#include "text/field/glyph/TextRenderState.h"

namespace {

constexpr int64_t kDevicePixel = 65536;  // a pixel in 16.16
// Marks a device glyph's image key apart from placed glyphs'.
constexpr uint32_t kDeviceKeyMark = 0x10000;

uint32_t deviceKeyBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int32_t roundOutToFour(int32_t value, bool up) {
    const int64_t floored = floorDivide(int64_t(value), 4) * 4;
    return saturateToInt32(up && floored != value ? floored + 4 : floored);
}

// Where one glyph lands: the whole pixel, the fractions its image is
// rendered at (16.16) and the sub-pixel phase in thirds.
struct DevicePlacement {
    int64_t pixelX, pixelY;
    int32_t fractionX, fractionY;
    uint8_t phase;
};

bool placeDeviceGlyph(const DeviceGlyph& glyph, const MATRIX& matrix, const float position[4], bool fit,
                      bool subpixel, DevicePlacement* out) {
    const double penX = double(glyph.x) * 32;
    const double penY = double(glyph.y) * 32;
    const double mappedX = matrix.getA() * penX + matrix.getC() * penY + matrix.tx;
    const double mappedY = matrix.getB() * penX + matrix.getD() * penY + matrix.ty;
    if (!std::isfinite(mappedX) || !std::isfinite(mappedY) || std::fabs(mappedX) > 1e15 || std::fabs(mappedY) > 1e15)
        return false;
    // Quarter pixels.
    int64_t x = (std::llrint(mappedX) + 8192) & ~int64_t(0x3FFF);
    int64_t y = (std::llrint(mappedY) + 8191) & ~int64_t(0x3FFF);
    out->phase = 0;
    int64_t fractionX = 0;
    if (position[1] != 0) {
        if (position[0] == 0 && fit)
            x = (x + 0x8000) & ~int64_t(0xFFFF);
        fractionX = x & 0xFFFF;
    } else {
        if (subpixel) {
            // Sixths of a pixel: whole pixels, thirds kept as the phase the
            // compositor shifts by, and the sixth left to render at.
            const int64_t sixths = floorDivide(x * 6 + kDevicePixel / 2, kDevicePixel);
            const int64_t whole = floorDivide(sixths, 6);
            const int64_t rest = sixths - whole * 6;
            out->phase = uint8_t(rest / 2);
            x = whole * kDevicePixel;
            fractionX = (rest % 2) * kDevicePixel / 6;
        } else {
            fractionX = x & 0xFFFF;
        }
        if (fit)
            y = (y + 0x7FFF) & ~int64_t(0xFFFF);
    }
    out->pixelX = floorDivide(x, kDevicePixel);
    out->pixelY = floorDivide(y, kDevicePixel);
    out->fractionX = int32_t(fractionX);
    out->fractionY = int32_t(y - out->pixelY * kDevicePixel);
    return true;
}

// The glyph rendered by the font engine at the fractions as an image
// whose extra words hold its top-left pixel relative to the whole pixel;
// null for a glyph that shows nothing or cannot be rendered.
GlyphImage* renderDeviceImage(FontCharacter& font, uint16_t glyph, const float position[4],
                              const DevicePlacement& at, bool fit, bool subpixel) {
    // The engine renders y up.
    MATRIX matrix;
    matrix.setIdentity(MatrixForm::Fixed);
    matrix.a.fixed = roundToInt32(std::rint(double(position[0]) * kDevicePixel));
    matrix.b.fixed = roundToInt32(std::rint(-double(position[1]) * kDevicePixel));
    matrix.c.fixed = roundToInt32(std::rint(-double(position[2]) * kDevicePixel));
    matrix.d.fixed = roundToInt32(std::rint(double(position[3]) * kDevicePixel));
    matrix.tx = at.fractionX;
    matrix.ty = -at.fractionY;
    if (!font.renderGlyph(glyph, matrix, subpixel, fit))
        return nullptr;
    const EngineBitmap& bitmap = font.renderedGlyph();
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > GlyphImage::kMaxSide ||
        bitmap.height > GlyphImage::kMaxSide)
        return nullptr;
    GlyphImage* image = GlyphImage::create(subpixel ? GlyphImage::kSubpixel : GlyphImage::kCoverage,
                                           uint16_t(bitmap.width), uint16_t(bitmap.height), 2);
    if (image == nullptr)
        return nullptr;
    for (int32_t row = 0; row < bitmap.height; row++) {
        const uint8_t* from = bitmap.pixels + size_t(row) * size_t(bitmap.pitch);
        if (subpixel) {
            // Red, green, blue thirds become the run's blue, green, red bytes.
            auto* to = reinterpret_cast<uint32_t*>(image->pixels) + size_t(row) * bitmap.width;
            for (int32_t i = 0; i < bitmap.width; i++) {
                const uint32_t r = from[3 * i], g = from[3 * i + 1], b = from[3 * i + 2];
                const uint32_t alpha = (r | g | b) != 0 ? 0xFFu : 0;
                to[i] = alpha << 24 | r << 16 | g << 8 | b;
            }
        } else {
            // Coverage goes through the gamma curve of the colour's class
            // only where hardware composites it; here the class is 0, the
            // identity.
            std::memcpy(image->pixels + size_t(row) * bitmap.width, from, size_t(bitmap.width));
        }
    }
    if (subpixel)
        encodeSubpixelSkips(reinterpret_cast<uint32_t*>(image->pixels), image->width, image->height);
    image->extraWords[0] = uint32_t(bitmap.left);
    image->extraWords[1] = uint32_t(-bitmap.top);
    return image;
}

}  // namespace

bool prepareEngineGlyphItem(GlyphEngine& engine, NodeEdges& items, const SRECT& bounds, bool forceGray) {
    const bool subpixel = engine.displayMode() == GlyphEngine::kLcd && !forceGray;
    const SRECT rounded{roundOutToFour(bounds.xmin, false), roundOutToFour(bounds.xmax, true), roundOutToFour(bounds.ymin, false),
                        roundOutToFour(bounds.ymax, true)};
    RColor* fill =
        addGlyphFill(engine, items, subpixel ? FillType::SubpixelGlyphs : FillType::GreyGlyphs, rounded);
    return fill != nullptr && subpixel;
}

int32_t drawDeviceGlyphRun(GlyphEngine& engine, NodeEdges& items, FontCharacter& font, const DeviceGlyph* glyphs,
                           int32_t count, const MATRIX& matrix, const float position[4], uint32_t colour, bool fit,
                           bool subpixel) {
    RColor* fill = findGlyphFill(items, subpixel ? FillType::SubpixelGlyphs : FillType::GreyGlyphs);
    Rasterizer* target = items.renderTarget;
    if (fill == nullptr || target == nullptr || target->canvas() == nullptr || count <= 0)
        return 0;
    for (int i = 0; i < 4; i++) {
        if (!std::isfinite(position[i]))
            return 0;
    }
    // Only hardware compositing maps coverage through a gamma class.
    constexpr uint32_t kGammaClass = 0;
    const bool reuse = !(position[0] != 0 && position[1] != 0);
    const uint32_t hash = fontHash(font);
    const int32_t definingVersion = font.movie() != nullptr ? font.movie()->getSwfVersion() : 0;
    GlyphCache* cache = reuse ? engine.imageCache() : nullptr;
    GlyphRunList& runs = *fill->glyphRuns();
    vmpi_spin_lock_t* lock = &glyphRunLock();
    int32_t queued = 0;
    vmpiSpinLockAcquire(lock);
    for (int32_t i = 0; i < count; i++) {
        DevicePlacement at;
        if (!placeDeviceGlyph(glyphs[i], matrix, position, fit, subpixel, &at))
            continue;
        const uint32_t key[GlyphEngine::kImageKeyWords] = {
            uint32_t(subpixel) << 8 | uint32_t(fit) | kDeviceKeyMark,
            hash,
            glyphs[i].glyph,
            uint32_t(at.fractionX) << 16 | (uint32_t(at.fractionY) & 0xFFFFu),
            deviceKeyBits(position[0]),
            deviceKeyBits(position[1]),
            deviceKeyBits(position[2]),
            deviceKeyBits(position[3]),
            kGammaClass,
            uint32_t(engine.rootSwfVersion()) << 16 | uint32_t(definingVersion),
            0};
        GlyphImage* image = nullptr;
        GlyphCache::Slot slot{nullptr, nullptr, false};
        if (cache != nullptr) {
            slot = cache->lookup(key, true, engine.clock());
            if (slot.found)
                image = static_cast<GlyphImage*>(slot.value);
        }
        if (image == nullptr) {
            image = renderDeviceImage(font, glyphs[i].glyph, position, at, fit, subpixel);
            if (image == nullptr)
                continue;
            // A successful insert is the cache's reference.
            if (cache != nullptr && cache->insert(slot.link, key, image, engine.clock()) == 0)
                image->refCount++;
        }
        GlyphRun run;
        run.x0 = saturateToInt32(at.pixelX + int32_t(image->extraWords[0]));
        run.x1 = saturateToInt32(int64_t(run.x0) + image->width + (at.phase != 0 ? 1 : 0));
        run.y0 = saturateToInt32(at.pixelY + int32_t(image->extraWords[1]));
        run.y1 = saturateToInt32(int64_t(run.y0) + image->height);
        run.colour = premultipliedTextColour(colour);
        run.colourClass = textColourClass(colour);
        run.gammaBlend = 1;
        run.phase = at.phase;
        run.image = image;
        run.fontHandle = font.glyphHandle();
        run.charCode = glyphs[i].glyph;
        run.fontKey = hash;
        run.subpixel = uint8_t(subpixel);
        run.gridFit = fit ? 2 : 0;
        // The run takes its own reference.
        runs.append(run, 0);
        queued++;
    }
    vmpiSpinLockRelease(lock);
    return queued;
}
