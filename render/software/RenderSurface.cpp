#include "render/software/RenderSurface.h"

#include <algorithm>

#include "render/software/Canvas.h"
#include "render/software/SurfaceCacheItem.h"

namespace {

// Whether a bitmap of w × h uses at least three quarters of a canvas of
// cw × ch.
bool usesThreeQuarters(int32_t w, int32_t h, int32_t cw, int32_t ch) {
    return int64_t(w) * h * 4 >= int64_t(cw) * ch * 3;
}

}  // namespace

RenderSurface::RenderSurface(RenderHost& host, BitmapCache* cache, CanvasMaker maker)
    : rasterizer(host), bitmapCache(cache), makeCanvas(maker) {}

RenderSurface::~RenderSurface() {
    dropFilterCanvas();
    dropMainCanvas();
}

int32_t RenderSurface::wantedFormat(const RenderSurface& parent, bool rotated) const {
    bool withAlpha = (appliedOptions & kHasFilters) || !(appliedOptions & kOpaqueBackground) || rotated ||
                     (flags & kGpuRenderMode);
    if (withAlpha) {
        return kCanvasFormat8888;
    }
    return parent.pixelFormat == kCanvasFormat555 ? kCanvasFormat555 : 1;
}

bool RenderSurface::needsCanvas(const RenderSurface& parent, bool rotated, bool gpu) {
    if (width == 0 || height == 0) {
        return false;
    }
    if (canvas && canvas->hasPixels()) {
        int32_t cw = canvas->width(), ch = canvas->height();
        if (cw < width || ch < height) {
            return true;
        }
        if (usesThreeQuarters(width, height, cw, ch)) {
            if (gpu) {
                return cw != width || ch != height;
            }
            return canvas->pixelFormat() != wantedFormat(parent, rotated);
        }
        allocWidth = allocHeight = 0;
        return true;
    }
    if (!usesThreeQuarters(width, height, allocWidth, allocHeight)) {
        allocWidth = allocHeight = 0;
    }
    return true;
}

bool RenderSurface::needsFilterCanvas(bool) {
    if (filterWidth == 0 || filterHeight == 0) {
        return false;
    }
    if (filterCanvas && filterCanvas->hasPixels()) {
        if (filterCanvas->width() != filterWidth || filterCanvas->height() != filterHeight) {
            filterAllocWidth = filterAllocHeight = 0;
            return true;
        }
        return filterCanvas->pixelFormat() != kCanvasFormat8888;
    }
    if (!usesThreeQuarters(filterWidth, filterHeight, filterAllocWidth, filterAllocHeight)) {
        filterAllocWidth = filterAllocHeight = 0;
    }
    return true;
}

bool RenderSurface::allocateCanvases(RenderSurface& parent, int32_t characterKind, bool rotated,
                                     bool wantMain, bool wantFilter, uint32_t mainFlags, uint32_t filterFlags,
                                     bool gpu) {
    if (!parent.hasDisplayList) {
        return false;
    }
    if (wantMain && needsCanvas(parent, rotated, gpu)) {
        if (gpu) {
            allocWidth = width;
            allocHeight = height;
        } else {
            allocWidth = std::max(allocWidth, width);
            allocHeight = std::max(allocHeight, height);
        }
        if (!makeMainCanvas(characterKind, mainFlags, gpu)) {
            return false;
        }
    }
    if (wantFilter && needsFilterCanvas(gpu)) {
        filterAllocWidth = std::max(filterAllocWidth, filterWidth);
        filterAllocHeight = std::max(filterAllocHeight, filterHeight);
        if (!makeFilterCanvas(characterKind, filterFlags)) {
            return false;
        }
        flags |= kFilterCanvasNew;
    }
    return true;
}

bool RenderSurface::makeMainCanvas(int32_t characterKind, uint32_t creationFlags, bool) {
    dropMainCanvas();
    canvasBorrowed = false;
    canvas = makeCanvas ? makeCanvas(allocWidth, allocHeight, pixelFormat, creationFlags) : nullptr;
    if (!canvas) {
        flags |= kAllocationFailed;
        return false;
    }
    if (!canvas->hasPixels()) {
        return false;
    }
    m_mainItem = std::make_unique<SurfaceCacheItem>(bitmapCache, SurfaceCacheItem::kMainCanvasBucket, *this,
                                                    *canvas, characterKind);
    if (bitmapCache) {
        m_mainItem->addToCache();
    }
    return true;
}

bool RenderSurface::makeFilterCanvas(int32_t characterKind, uint32_t creationFlags) {
    dropFilterCanvas();
    // The filter canvas always holds alpha: filters read and write it.
    filterCanvas = makeCanvas
                       ? makeCanvas(filterAllocWidth, filterAllocHeight, kCanvasFormat8888, creationFlags)
                       : nullptr;
    if (!filterCanvas || !filterCanvas->hasPixels()) {
        return false;
    }
    m_filterItem = std::make_unique<SurfaceCacheItem>(bitmapCache, SurfaceCacheItem::kFilterCanvasBucket,
                                                      *this, *filterCanvas, characterKind);
    if (bitmapCache) {
        m_filterItem->addToCache();
    }
    return true;
}

void RenderSurface::dropCanvas(Canvas*& which, std::unique_ptr<SurfaceCacheItem>& item, uint32_t lockFlag,
                               bool borrowed) {
    if (item) {
        item->removeFromCache();
        item.reset();
    }
    if (which && (flags & lockFlag)) {
        which->unlock(0);
    }
    flags &= ~lockFlag;
    if (!borrowed) {
        delete which;
    }
    which = nullptr;
}

void RenderSurface::dropMainCanvas() {
    dropCanvas(canvas, m_mainItem, kMainCanvasLocked, canvasBorrowed);
}

void RenderSurface::dropFilterCanvas() {
    dropCanvas(filterCanvas, m_filterItem, kFilterCanvasLocked, false);
}

bool RenderSurface::shrinkCanvases(const RenderSurface& parent, bool rotated) {
    if (width < 1 || height < 1) {
        return false;
    }
    bool dropped = false;
    if (canvas && needsCanvas(parent, rotated, false)) {
        dropMainCanvas();
        allocWidth = std::max(allocWidth, width);
        allocHeight = std::max(allocHeight, height);
        pixelFormat = wantedFormat(parent, rotated);
        dropped = true;
    }
    if ((appliedOptions & kHasFilters) && filterCanvas && needsFilterCanvas(false)) {
        dropFilterCanvas();
        filterAllocWidth = std::max(filterAllocWidth, filterWidth);
        filterAllocHeight = std::max(filterAllocHeight, filterHeight);
        dropped = true;
    }
    return dropped;
}

void RenderSurface::releaseCanvases(bool reset) {
    phaseLocked = false;
    dropMainCanvas();
    dropFilterCanvas();
    if (reset) {
        width = height = allocWidth = allocHeight = -1;
        pixelFormat = 3;
        appliedOptions = requestedOptions;
        active = false;
    }
}
