#include "text/field/glyph/GlyphPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/geometry/FixedPoint.h"
#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/GlyphRenderSettings.h"

namespace {

constexpr float kThird = 1.0f / 3;
constexpr float kSixth = 1.0f / 6;

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// floor() as an int32, saturated, 0 for NaN.
int32_t floorToInt32(double value) {
    return roundToInt32(std::floor(value));
}

// An extent in whole pixels (int() of a positive value); 0 when degenerate.
uint16_t extentOf(double value) {
    if (!(value > 0))
        return 0;
    return uint16_t(std::min(truncateToInt32(value), 0xFFFF));
}

// The shift that snaps position N to a pixel centre; with thirds, a shift
// past a sixth takes the nearer third-pixel phase instead.
float snapShift(float n, bool newRounding, bool thirds, uint8_t* phase) {
    const float whole = std::floor(n);
    float s = newRounding ? whole + 0.5f - n : 0.495f - (n - whole);
    if (s <= -0.5f)
        s += 1;
    if (s > 0.5f)
        s -= 1;
    if (thirds) {
        if (s < -kSixth) {
            *phase = 2;
            s += kThird;
        } else if (s >= kSixth) {
            *phase = 0;
            s -= kThird;
        }
    }
    return s;
}

}  // namespace

bool placeGlyph(const NormalizedOutline& outline, const GlyphRenderSettings& settings, bool newRounding,
                GlyphTransform* transform, GlyphBox* box, GlyphShift* shift, GlyphPlacementRecord* record) {
    const float values[] = {settings.x,      settings.y,      settings.size,   settings.scaleX,
                            settings.scaleY, settings.pivotX, settings.pivotY, settings.rotation};
    for (float value : values) {
        if (!std::isfinite(value))
            return false;
    }
    float size = settings.size;
    if (settings.dpi != 72)
        size = size * float(settings.dpi) * 0.013888889f;
    const float z = size / outline.emScale;
    const float m = settings.scaleY * z;
    const float o = settings.scaleX * z;
    const int32_t layout = settings.subpixelLayout;
    bool g = layout == 1 || layout == 2;
    const bool v = layout == 3 || layout == 4;
    const int32_t fitMode = settings.gridFit;
    const bool rotated = settings.rotation != 0;
    const bool fit = !rotated && (fitMode == 1 || fitMode == 2);
    const bool thirdsFit = fitMode == 2;
    const bool xZone = (outline.hintFlags & 1) != 0;
    const bool yZone = (outline.hintFlags & 2) != 0;

    float zoneC = 0, spanL = 0, zoneK = 0, spanLs = 0;
    float e = o, h = m;
    if (fit) {
        if (layout == 0 && thirdsFit)
            g = true;
        if (xZone) {
            zoneC = outline.offsetX + outline.emScale * outline.xZone;
            spanL = outline.emScale * outline.xSpan * o;
        }
        if (yZone) {
            zoneK = outline.offsetY + outline.emScale * outline.yZone;
            spanLs = outline.emScale * outline.ySpan * m;
        }
        if (spanL != 0) {
            const float q = g && thirdsFit ? float(truncateToInt32(3 * spanL + 0.5f)) / 3 : float(truncateToInt32(spanL + 0.5f));
            if (q != 0)
                e = o * q / spanL;
        }
        if (spanLs != 0) {
            // Heights round up from .2, spans from .5.
            const float q = v && thirdsFit ? float(truncateToInt32(3 * spanLs + 0.5f)) / 3 : float(truncateToInt32(spanLs + 0.8f));
            if (q != 0)
                h = m * q / spanLs;
        }
    }

    GlyphTransform t{};
    GlyphBox b{};
    GlyphShift sh{};
    b.phase = 1;
    float f, i;
    if (!rotated) {
        f = settings.x - e * outline.offsetX;
        i = settings.y - h * outline.offsetY;
        if (newRounding) {
            f -= 0.5f;
            i -= 0.5f;
        }
        if (fit) {
            if (xZone) {
                const float s = snapShift(f + e * zoneC, newRounding, thirdsFit && g, &b.phase);
                sh.dx = s;
                f += s;
            }
            if (yZone) {
                const float n = i + (m - h) * (zoneK - outline.offsetY);
                const float s = snapShift(h * zoneK + n, newRounding, thirdsFit && v, &b.phase);
                sh.dy = s;
                i = n + s;
            }
        }
        t.m0 = e;
        t.m4 = h;
    } else if (o == 0 || m == 0) {
        f = settings.x;
        i = settings.y;
    } else {
        const double c = std::cos(double(settings.rotation));
        const double s = std::sin(double(settings.rotation));
        t.m0 = float(c * o);
        t.m3 = float(s * o);
        t.m4 = float(c * m);
        t.m1 = float(-s * m);
        const double gx = double(settings.x) - double(o) * outline.offsetX - settings.pivotX;
        const double cy = double(settings.y) - double(m) * outline.offsetY - settings.pivotY;
        f = float(settings.pivotX + c * gx - s * cy);
        i = float(settings.pivotY + s * gx + c * cy);
        if (newRounding) {
            f -= 0.5f;
            i -= 0.5f;
        }
    }

    // The unit square's corners give the box.
    const float xs[4] = {0, t.m0, t.m1, t.m0 + t.m1};
    const float ys[4] = {0, t.m3, t.m4, t.m3 + t.m4};
    float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int k = 1; k < 4; k++) {
        minX = std::fmin(minX, xs[k]);
        maxX = std::fmax(maxX, xs[k]);
        minY = std::fmin(minY, ys[k]);
        maxY = std::fmax(maxY, ys[k]);
    }
    b.width = extentOf(double(maxX - minX) + (g ? 1.6666666 : 1.0));
    b.x0 = floorToInt32(double(minX + f) + (g ? double(kSixth) : 0.5));
    b.height = extentOf(double(maxY - minY) + (v ? 1.6666666 : 1.0));
    b.y0 = floorToInt32(double(minY + i) + (v ? double(kSixth) : 0.5));
    t.tx = float(double(f) - b.x0);
    t.ty = float(double(i) - b.y0);
    if (fitMode == GlyphRenderSettings::kPixelWholeOrigin && !rotated) {
        t.tx = std::floor(settings.x + 0.5f) + (t.tx - settings.x);
        t.ty = std::floor(settings.y + 0.5f) + (t.ty - settings.y);
    }
    t.subpixelLayout = layout;
    t.gridFit = rotated ? 0 : fitMode;
    t.outsideCutoff = settings.outsideCutoff;
    t.insideCutoff = settings.insideCutoff;
    t.fringeLimit = settings.fringeLimit;
    t.fringeStrength = settings.fringeStrength;
    t.unitPixels = z;

    sh.scales[0] = outline.scale * o;
    sh.scales[1] = outline.scale * m;
    sh.scales[2] = outline.scale * e;
    sh.scales[3] = outline.scale * h;
    if (record != nullptr) {
        uint32_t flags = 0;
        flags |= fit ? uint32_t(GlyphPlacementRecord::kFit) : 0u;
        flags |= g ? uint32_t(GlyphPlacementRecord::kHorizontalThirds) : 0u;
        flags |= v ? uint32_t(GlyphPlacementRecord::kVerticalLayout) : 0u;
        flags |= thirdsFit ? uint32_t(GlyphPlacementRecord::kSubpixelFit) : 0u;
        flags |= xZone ? uint32_t(GlyphPlacementRecord::kXZone) : 0u;
        flags |= yZone ? uint32_t(GlyphPlacementRecord::kYZone) : 0u;
        const float words[] = {zoneC, zoneK, outline.offsetX, outline.offsetY, e, h, m,
                               sh.scales[0], sh.scales[1], sh.scales[2], sh.scales[3]};
        record->words[0] = flags;
        for (int k = 0; k < 11; k++)
            record->words[k + 1] = bitsOf(words[k]);
    }
    *transform = t;
    *box = b;
    *shift = sh;
    return true;
}

bool placeCachedGlyph(const GlyphRenderSettings& settings, const GlyphPlacementRecord& record, bool newRounding,
                      GlyphBox* box, GlyphShift* shift) {
    if (!std::isfinite(settings.x) || !std::isfinite(settings.y))
        return false;
    const uint32_t flags = record.words[0];
    const auto has = [flags](uint32_t flag) { return (flags & flag) != 0; };
    const float zoneC = floatOf(record.words[1]);
    const float zoneK = floatOf(record.words[2]);
    const float offsetX = floatOf(record.words[3]);
    const float offsetY = floatOf(record.words[4]);
    const float e = floatOf(record.words[5]);
    const float h = floatOf(record.words[6]);
    const float m = floatOf(record.words[7]);
    const bool g = has(GlyphPlacementRecord::kHorizontalThirds);
    const bool v = has(GlyphPlacementRecord::kVerticalLayout);
    const bool thirdsFit = has(GlyphPlacementRecord::kSubpixelFit);
    // The steps of placeGlyph from the origin on, as it takes them for an
    // unrotated glyph.
    GlyphBox b{};
    GlyphShift sh{};
    b.phase = 1;
    float f = settings.x - e * offsetX;
    float i = settings.y - h * offsetY;
    if (newRounding) {
        f -= 0.5f;
        i -= 0.5f;
    }
    if (has(GlyphPlacementRecord::kFit)) {
        if (has(GlyphPlacementRecord::kXZone)) {
            const float s = snapShift(f + e * zoneC, newRounding, thirdsFit && g, &b.phase);
            sh.dx = s;
            f += s;
        }
        if (has(GlyphPlacementRecord::kYZone)) {
            const float n = i + (m - h) * (zoneK - offsetY);
            const float s = snapShift(h * zoneK + n, newRounding, thirdsFit && v, &b.phase);
            sh.dy = s;
            i = n + s;
        }
    }
    const float minX = std::fmin(0.0f, e);
    const float minY = std::fmin(0.0f, h);
    b.x0 = floorToInt32(double(minX + f) + (g ? double(kSixth) : 0.5));
    b.y0 = floorToInt32(double(minY + i) + (v ? double(kSixth) : 0.5));
    for (int k = 0; k < 4; k++)
        sh.scales[k] = floatOf(record.words[8 + k]);
    *box = b;
    *shift = sh;
    return true;
}
