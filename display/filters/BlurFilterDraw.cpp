// The blur filter's bounds and drawing: a padded copy of the source is
// blurred as a whole, in the destination itself when the output covers it,
// else in a temporary surface.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "display/filters/BlurFilter.h"
#include "render/software/Canvas.h"
#include "render/software/RenderThreadPool.h"
#include "render/software/SurfacePixels.h"
#include "render/software/kernels/BoxBlur.h"

namespace {

// Temporary surfaces are made with the flag of surfaces nobody draws into
// through the display list.
constexpr uint32_t kTemporarySurfaceFlags = 256;

int32_t widthOf(const SRECT& r) {
    return r.xmax - r.xmin;
}

int32_t heightOf(const SRECT& r) {
    return r.ymax - r.ymin;
}

void copyRect(Canvas& source, const SRECT& from, Canvas& dest, SPOINT at, RenderThreadPool* threads) {
    BlitSource blit(source);
    blitCanvasRect(blit, dest, from, at, nullptr, nullptr, true, nullptr, threads);
}

// Clears the parts of `area` outside `object`, moved by (dx, dy).
void clearOutside(Canvas& canvas, const SRECT& object, const SRECT& area, int32_t dx, int32_t dy) {
    SRECT parts[4];
    const int32_t count = srectSubtract(object, area, parts);
    for (int32_t i = 0; i < count; i++)
        fillCanvasRect(&canvas, srectMoved(parts[i], dx, dy), 0);
}

struct OwnedCanvas {
    Canvas* canvas = nullptr;
    bool locked = false;
    ~OwnedCanvas() {
        if (locked)
            canvas->unlock(0);
        delete canvas;
    }
};

}  // namespace

BlurFilter::ScaledBlur BlurFilter::scaled(FilterScale scale) const {
    ScaledBlur s;
    s.bx = (blurX - 1) * scale.x + 1;
    s.by = (blurY - 1) * scale.y + 1;
    const double factor = filterQualityFactor(quality);
    s.gx = int32_t(std::lrint(std::max(s.bx, 1.0) * factor + 1)) >> 1;
    s.gy = int32_t(std::lrint(std::max(s.by, 1.0) * factor + 1)) >> 1;
    return s;
}

void BlurFilter::calcBounds(const SRECT&, const SRECT& inRect, SRECT& outRect, int32_t unit,
                            FilterScale scale) const {
    const ScaledBlur s = scaled(scale);
    outRect = srectGrown(inRect, unit * s.gx, unit * s.gy);
}

bool BlurFilter::applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                             const SRECT& objectRect, FilterScale scale, const FilterContext& context) const {
    if (!source || !dest)
        return false;
    const ScaledBlur s = scaled(scale);
    const SRECT q = srectMoved(destRect, s.gx, s.gy);
    const SRECT whole{0, dest->width(), 0, dest->height()};
    SRECT covered;
    srectIntersect(covered, q, whole);
    const SRECT a = srectGrown(sourceRect, s.gx, s.gy);
    const SRECT padded = srectGrown(a, s.gx + 1, s.gy + 1);
    if (q.isEmpty() || a.isEmpty())
        return true;

    bool inPlace = false;
    if (srectNearlyEqual(covered, whole, 0)) {
        if (context.contentVersion < 10) {
            inPlace = true;
        } else if (s.bx <= widthOf(q) * 0.5 && s.by <= heightOf(q) * 0.5) {
            const bool inside = q.xmin >= 0 && q.ymin >= 0 && q.xmax <= whole.xmax && q.ymax <= whole.ymax;
            const int64_t sourceArea = int64_t(widthOf(sourceRect)) * heightOf(sourceRect);
            const int idle = context.threads ? context.threads->countIdleThreads() : 0;
            const bool bandsWouldPay =
                inside && sourceArea > kBandedPixels && heightOf(sourceRect) / (idle + 1) >= blurY * scale.y;
            inPlace = !bandsWouldPay;
        }
    }

    if (inPlace) {
        if (!dest->lock(nullptr, 0))
            return false;
        clearOutside(*dest, objectRect, a, q.xmin - a.xmin, q.ymin - a.ymin);
        copyRect(*source, a, *dest, {q.xmin, q.ymin}, context.threads);
        dest->unlock(0);
        const SRECT reach = srectGrown(q, s.gx + 1, s.gy + 1);
        if (!dest->lock(&reach, 0))
            return false;
        blurRect(*dest, q, *dest, {q.xmin, q.ymin}, scale, context);
        dest->unlock(0);
        return true;
    }

    OwnedCanvas temporary;
    temporary.canvas = context.makeCanvas ? context.makeCanvas(widthOf(padded), heightOf(padded),
                                                               dest->pixelFormat(), kTemporarySurfaceFlags)
                                          : nullptr;
    if (!temporary.canvas || !temporary.canvas->hasPixels())
        return false;
    Canvas& t = *temporary.canvas;
    clearOutside(t, objectRect, padded, -padded.xmin, -padded.ymin);
    if (!t.lock(nullptr, 0))
        return false;
    temporary.locked = true;
    SRECT inside;
    srectIntersect(inside, padded, objectRect);
    if (!inside.isEmpty())
        copyRect(*source, inside, t, {inside.xmin - padded.xmin, inside.ymin - padded.ymin}, context.threads);
    blurRect(t, {0, t.width(), 0, t.height()}, t, {0, 0}, scale, context);
    t.unlock(0);
    temporary.locked = false;
    copyRect(t, {s.gx + 1, s.gx + 1 + widthOf(a), s.gy + 1, s.gy + 1 + heightOf(a)}, *dest, {q.xmin, q.ymin},
             context.threads);
    return true;
}

bool BlurFilter::applyFilterToCanvas(Canvas* source, const SRECT& sourceRect, Canvas* dest,
                                     const SRECT& destRect, const SRECT&, FilterScale scale, Canvas*,
                                     const SRECT&) const {
    if (!source || !dest)
        return false;
    blurRect(*source, sourceRect, *dest, {destRect.xmin, destRect.ymin}, scale, FilterContext{});
    return true;
}

void BlurFilter::blurRect(Canvas& source, const SRECT& sourceRect, Canvas& dest, SPOINT destPoint,
                          FilterScale scale, const FilterContext& context) const {
    SRECT from = sourceRect;
    SRECT to{destPoint.x, destPoint.x + widthOf(sourceRect), destPoint.y, destPoint.y + heightOf(sourceRect)};
    if (!clipBlitRects(source.width(), source.height(), dest, from, to))
        return;
    const int32_t format = dest.pixelFormat();
    if (format != kCanvasFormatOpaque8888 && format != kCanvasFormat8888)
        return;
    const ScaledBlur s = scaled(scale);
    if (quality == 0 || (s.bx <= 1.00001 && s.by <= 1.00001)) {
        copyRect(source, from, dest, {to.xmin, to.ymin}, context.threads);
        return;
    }
    const int32_t w = widthOf(from), h = heightOf(from);
    Canvas* reading = &source;
    OwnedCanvas converted;
    if (source.pixelFormat() != format) {
        converted.canvas =
            context.makeCanvas ? context.makeCanvas(w, h, format, kTemporarySurfaceFlags) : nullptr;
        if (!converted.canvas || !converted.canvas->hasPixels())
            return;
        copyRect(source, from, *converted.canvas, {0, 0}, context.threads);
        if (!converted.canvas->lock(nullptr, 0))
            return;
        converted.locked = true;
        reading = converted.canvas;
        from = {0, w, 0, h};
    }
    if (!reading->bits() || !dest.bits())
        return;
    std::unique_ptr<uint32_t[]> buffer(new (std::nothrow) uint32_t[size_t(w) * size_t(h)]);
    if (!buffer)
        return;
    int32_t sourceStride, destStride;
    const uint8_t* in = canvasPixelAddress(*reading, {from.xmin, from.ymin}, sourceStride);
    uint8_t* out = canvasPixelAddress(dest, {to.xmin, to.ymin}, destStride);
    auto* columns = reinterpret_cast<uint8_t*>(buffer.get());
    boxBlurLines32(s.bx > 1 ? s.bx : 0, in, sourceStride, columns, h * 4, w, h, quality);
    boxBlurLines32(s.by > 1 ? s.by : 0, columns, h * 4, out, destStride, h, w, quality);
}
