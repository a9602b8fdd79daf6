// The displacement map filter's drawing: the map brought to the render
// scale, the uncovered border and the parts the map does not reach, then
// the displaced fetch in bands.
#include <algorithm>
#include <cstring>
#include <memory>

#include "display/bitmapdraw/BitmapCoreDraw.h"
#include "display/filters/DisplacementMapFilter.h"
#include "display/geometry/ColorAlpha.h"
#include "display/geometry/FixedPoint.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/Canvas.h"
#include "render/software/RenderHost.h"
#include "render/software/SurfacePixels.h"

namespace {

constexpr uint32_t kSurfaceFlags = 0x100;

// The map's pixels at the render scale in a canvas of their own: a copy at
// the map's size, else its scaled copy (unsmoothed, at factor 4).
std::unique_ptr<Canvas> mapAtScale(SBitmapCore& map, FilterScale scale, const FilterContext& context) {
    if (context.makeCanvas == nullptr) {
        return nullptr;
    }
    const int32_t width = truncateToInt32(scale.x * map.width() + 0.99);
    const int32_t height = truncateToInt32(scale.y * map.height() + 0.99);
    if (width < 1 || height < 1) {
        return nullptr;
    }
    std::unique_ptr<Canvas> canvas(context.makeCanvas(width, height, kCanvasFormat8888, kSurfaceFlags));
    if (canvas == nullptr || !canvas->hasPixels()) {
        return nullptr;
    }
    if (width == map.width() && height == map.height()) {
        if (canvas->lock(nullptr, 0)) {
            BlitSource source(map);
            blitCanvasRect(source, *canvas, {0, width, 0, height}, {0, 0}, nullptr, nullptr, true, nullptr,
                           nullptr);
            canvas->unlock(0);
        }
        return canvas;
    }
    RenderHost host;
    host.setContentVersion(context.contentVersion);
    BitmapDrawDescription description;
    description.matrix.setFloatScale(float(width + 1) / float(map.width()), float(height + 1) / float(map.height()));
    drawBitmapCoreToCanvas(host, *canvas, map, description, {0, width, 0, height}, false, 4);
    return canvas;
}

// Copies `area` of the source to the destination point (copy mode).
void copyArea(Canvas& source, Canvas& dest, const SRECT& area, SPOINT to) {
    if (area.isEmpty() || !source.lock(nullptr, 0)) {
        return;
    }
    if (dest.lock(nullptr, 0)) {
        BlitSource blit(source);
        blitCanvasRect(blit, dest, area, to, nullptr, nullptr, true, nullptr, nullptr);
        dest.unlock(0);
    }
    source.unlock(0);
}

bool isEmptyRect(const SRECT& r) {
    return r.isEmpty() || r.xmin >= r.xmax || r.ymin >= r.ymax;
}

}  // namespace

bool DisplacementMapFilter::applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest,
                                        const SRECT& destRect, const SRECT& objectRect, FilterScale scale,
                                        const FilterContext& context) const {
    if (source == nullptr || dest == nullptr) {
        return false;
    }
    SBitmapCore* bitmap = map();
    std::unique_ptr<Canvas> mapCanvas = bitmap != nullptr ? mapAtScale(*bitmap, scale, context) : nullptr;
    int32_t gx = 0, gy = 0;
    if (mode == kColor) {
        growthOf(scale, gx, gy);
    }
    SRECT reach;
    calcBounds(objectRect, sourceRect, reach, 1, scale);
    const int32_t lx = sourceRect.xmin - reach.xmin, ly = sourceRect.ymin - reach.ymin;
    m_premultipliedColor = multiplyColorByAlpha(color | 0xFF000000u, color >> 24);

    const SRECT output = srectMoved(destRect, gx, gy);
    const int32_t tx = output.xmin + lx - sourceRect.xmin, ty = output.ymin + ly - sourceRect.ymin;
    const SRECT object = srectMoved(objectRect, tx, ty);

    // The bands read around their own rows: a source that is the
    // destination is read from a copy.
    std::unique_ptr<Canvas> copy;
    Canvas* from = source;
    if (source == dest) {
        if (context.makeCanvas == nullptr) {
            return false;
        }
        copy.reset(context.makeCanvas(source->width(), source->height(), source->pixelFormat(), kSurfaceFlags));
        if (copy == nullptr || !copy->hasPixels()) {
            return false;
        }
        copyArea(*source, *copy, {0, source->width(), 0, source->height()}, {0, 0});
        from = copy.get();
    }

    SRECT outside[4];
    const int32_t borders = srectSubtract(object, output, outside);
    for (int32_t i = 0; i < borders; i++) {
        if (dest->lock(&outside[i], 0)) {
            fillCanvasRect(dest, outside[i], m_premultipliedColor);
            dest->unlock(0);
        }
    }
    if (mapCanvas == nullptr) {
        copyArea(*from, *dest, sourceRect, {output.xmin, output.ymin});
        return true;
    }
    const int32_t mx = truncateToInt32(mapPointX * scale.x), my = truncateToInt32(mapPointY * scale.y);
    const SRECT mapArea = srectMoved({mx, mx + mapCanvas->width(), my, my + mapCanvas->height()}, tx, ty);
    // The object shows undisplaced where the map does not reach.
    SRECT unmapped[4];
    const int32_t parts = srectSubtract(mapArea, output, unmapped);
    for (int32_t i = 0; i < parts; i++) {
        SRECT part;
        srectIntersect(part, unmapped[i], object);
        if (!isEmptyRect(part)) {
            copyArea(*from, *dest, srectMoved(part, -tx, -ty), {part.xmin, part.ymin});
        }
    }
    SRECT displaced;
    srectIntersect(displaced, mapArea, output);
    srectIntersect(displaced, displaced, {0, dest->width(), 0, dest->height()});
    if (isEmptyRect(displaced)) {
        return true;
    }
    if (!mapCanvas->lock(nullptr, 0)) {
        return false;
    }
    const bool drawn = applyInBands(from, srectMoved(displaced, -tx, -ty), dest, displaced, objectRect, scale,
                                    mapCanvas.get(), srectMoved(displaced, -mapArea.xmin, -mapArea.ymin), context);
    mapCanvas->unlock(0);
    return drawn;
}

namespace {

// A premultiplied source pixel, or 0 outside the canvas.
uint32_t displacedSourcePixel(const Canvas& source, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= source.width() || y >= source.height()) {
        return 0;
    }
    int32_t stride;
    uint32_t pixel;
    std::memcpy(&pixel, canvasPixelAddress(source, {x, y}, stride), 4);
    return pixel;
}

int32_t wrapped(int32_t v, int32_t size) {
    if (v < 0) {
        v = v % size + size;
    }
    return v >= size ? v % size : v;
}

}  // namespace

bool DisplacementMapFilter::applyFilterToCanvas(Canvas* source, const SRECT& srcBand, Canvas* dest,
                                                const SRECT& dstBand, const SRECT& objectRect, FilterScale scale,
                                                Canvas* map, const SRECT& mapBand) const {
    if (source == nullptr || dest == nullptr) {
        return false;
    }
    if (isEmptyRect(dstBand) || map == nullptr || !source->hasPixels() || !dest->hasPixels() ||
        !map->hasPixels()) {
        return true;
    }
    const int32_t w = objectRect.xmax - objectRect.xmin, h = objectRect.ymax - objectRect.ymin;
    const int32_t kx = truncateToInt32(double(scaleX) * scale.x * 256);
    const int32_t ky = truncateToInt32(double(scaleY) * scale.y * 256);
    const int32_t shiftX = channelShift(componentX), shiftY = channelShift(componentY);
    const uint32_t outsideColour = m_premultipliedColor;
    auto fetch = [&](int32_t x, int32_t y) -> uint32_t {
        switch (mode) {
            case kWrap:
                // An empty object has nothing to wrap round.
                if (w <= 0 || h <= 0) {
                    return 0;
                }
                return displacedSourcePixel(*source, wrapped(x, w), wrapped(y, h));
            case kClamp:
            case kIgnore:
                return displacedSourcePixel(*source, std::clamp(x, 0, std::max(w - 1, 0)),
                                            std::clamp(y, 0, std::max(h - 1, 0)));
            case kColor:
                return x < 0 || y < 0 || x >= w || y >= h ? outsideColour : displacedSourcePixel(*source, x, y);
            default:
                return 0;
        }
    };
    const int32_t columns = dstBand.xmax - dstBand.xmin;
    for (int32_t j = 0; j < dstBand.ymax - dstBand.ymin; j++) {
        int32_t stride;
        auto* out = reinterpret_cast<uint32_t*>(canvasPixelAddress(*dest, {dstBand.xmin, dstBand.ymin + j}, stride));
        for (int32_t i = 0; i < columns; i++) {
            const uint32_t m =
                unmultiplyColorByAlpha(displacedSourcePixel(*map, mapBand.xmin + i, mapBand.ymin + j));
            auto displacement = [m](int32_t shift, int32_t k) {
                return shift < 0 ? 0 : ((int32_t((m >> shift) & 255) - 128) * k) >> 8;
            };
            const int32_t dx = displacement(shiftX, kx), dy = displacement(shiftY, ky);
            int32_t x = srcBand.xmin + i + (dx >> 8), y = srcBand.ymin + j + (dy >> 8);
            if (mode == kIgnore) {
                if (x < 0 || x >= w) {
                    x = srcBand.xmin + i;
                }
                if (y < 0 || y >= h) {
                    y = srcBand.ymin + j;
                }
            }
            const uint32_t p00 = fetch(x, y);
            const uint32_t fx = uint32_t(dx) & 255, fy = uint32_t(dy) & 255;
            if (fx == 0 && fy == 0) {
                out[i] = p00;
                continue;
            }
            const uint32_t p10 = fetch(x + 1, y), p01 = fetch(x, y + 1), p11 = fetch(x + 1, y + 1);
            const uint32_t w00 = ((256 - fy) * (256 - fx)) >> 8, w10 = ((256 - fy) * fx) >> 8;
            const uint32_t w01 = (fy * (256 - fx)) >> 8, w11 = (fy * fx) >> 8;
            // Two channels a lane: blue with green, red with alpha.
            auto blend = [&](uint32_t mask, int shift) {
                auto lanes = [mask, shift](uint32_t p) { return (p >> shift) & mask; };
                return ((lanes(p00) * w00 + lanes(p10) * w10 + lanes(p01) * w01 + lanes(p11) * w11) >> 8) & mask;
            };
            out[i] = blend(0x00FF00FF, 0) | blend(0x00FF00FF, 8) << 8;
        }
    }
    return true;
}
