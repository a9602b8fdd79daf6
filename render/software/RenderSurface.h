// RenderSurface: a render target of its own, a rasterizer and the canvases
// it paints, for a display object cached as a bitmap (and for the stage).
// This is the part that needs no display nodes: the main and filter
// canvases, the rules by which they are made, grown, kept or dropped, and
// the cache items through which the player's BitmapCache may purge them.
// Canvases come from the surface's canvas maker, which stands where the
// view's surface creation will.
#pragma once

#include <cstdint>
#include <memory>

#include "render/software/RasterTarget.h"
#include "render/software/Rasterizer.h"

class BitmapCache;
class Canvas;
class RenderHost;
class SurfaceCacheItem;

class RenderSurface : public RasterTarget {
public:
    enum Flags : uint32_t {
        kGpuRenderMode = 0x1,      // the player rendered through the GPU at construction
        kAllocationFailed = 0x2,   // the main canvas could not be made
        kDrawnIntoParent = 0x4,    // the cached bitmap was drawn at the last preparation
        kFilterCanvasNew = 0x8,    // the filter canvas was (re)made since the last update
        kHadFilters = 0x10,        // the object had filters at the last preparation
        kRedrawOnce = 0x20,        // redraw at the next update whatever changed
        kSizeWarned = 0x40,        // the size-limit warning was given
        kMainCanvasLocked = 0x80,  // the main canvas is held locked
        kFilterCanvasLocked = 0x100,
        kDrawsA3DChild = 0x200,  // a descendant with a 3D transform draws here this frame
    };

    // Cache options (flags of the object's CacheOptions).
    enum CacheFlags : uint32_t {
        kCacheAsBitmap = 0x02,
        kOpaqueBackground = 0x04,
        kScrollRect = 0x08,
        kHasFilters = 0x10,
        kHas3DTransform = 0x20,
    };

    // Makes a canvas of the size and format with the creation flags; null
    // when none can be had.
    using CanvasMaker = Canvas* (*)(int32_t width, int32_t height, int32_t pixelFormat, uint32_t flags);

    // Character kinds whose cached pixels are never purged: text is costly
    // to lay out and draw again.
    static bool isTextKind(int32_t characterKind) {
        return characterKind == 4 || characterKind == 9 || characterKind == 14;
    }

    RenderSurface(RenderHost& host, BitmapCache* cache, CanvasMaker maker);
    ~RenderSurface() override;
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    // Whether the main canvas must be made again for width × height: when
    // there is none, when it is too small, when the bitmap uses under three
    // quarters of it (the allocation size then starts over, so the new
    // canvas is exact), or when its format is not the one wanted (with a GPU
    // render interface: when its size is not exact).
    bool needsCanvas(const RenderSurface& parent, bool rotated, bool gpu);
    // The same for the filter canvas, which is kept only at exactly its
    // size and in format 2.
    bool needsFilterCanvas(bool gpu);
    // Makes what is needed: false when the parent has no display list, or a
    // canvas could not be made or has no pixels. A main canvas only grows
    // until a shrink resets its allocation size.
    bool allocateCanvases(RenderSurface& parent, int32_t characterKind, bool rotated, bool wantMain,
                          bool wantFilter, uint32_t mainFlags, uint32_t filterFlags, bool gpu = false);
    // Drops canvases that no longer fit; true when one was dropped.
    bool shrinkCanvases(const RenderSurface& parent, bool rotated);
    // Drops both canvases (a borrowed main canvas is only forgotten); with
    // reset the sizes and format start over and the surface goes inactive.
    void releaseCanvases(bool reset);

    // The format a new main canvas takes: 2 (with alpha) unless the object
    // is drawn upright on an opaque background without filters, then the
    // parent's format as 0 or 1.
    int32_t wantedFormat(const RenderSurface& parent, bool rotated) const;

    Rasterizer* canvasRasterizer() override { return rasterizer.canvas() ? &rasterizer : nullptr; }

    Rasterizer rasterizer;
    BitmapCache* bitmapCache;
    CanvasMaker makeCanvas;
    bool hasDisplayList = false;  // a surface of a display list (or of an object in one)
    bool canvasBorrowed = false;
    bool updating = false;     // being redrawn: its canvases are not purged
    bool phaseLocked = false;  // keep the sub-pixel phase at the next redraw
    Canvas* canvas = nullptr;
    int32_t pixelFormat = 3;  // 3: none bound
    int32_t width = -1;       // of the cached bitmap, in pixels
    int32_t height = -1;
    int32_t allocWidth = -1;  // of the last main canvas made; 0 after a shrink
    int32_t allocHeight = -1;
    Canvas* filterCanvas = nullptr;
    int32_t filterWidth = 0;
    int32_t filterHeight = 0;
    int32_t filterAllocWidth = -1;
    int32_t filterAllocHeight = -1;
    uint32_t flags = 0;
    uint32_t requestedOptions = 0;  // CacheFlags the script asked for
    uint32_t appliedOptions = 0;    // CacheFlags in force since the last preparation

private:
    friend class SurfaceCacheItem;

    bool makeMainCanvas(int32_t characterKind, uint32_t creationFlags, bool gpu);
    bool makeFilterCanvas(int32_t characterKind, uint32_t creationFlags);
    // Takes the canvas's item out of the cache, unlocks a canvas held locked
    // and deletes it unless borrowed.
    void dropCanvas(Canvas*& which, std::unique_ptr<SurfaceCacheItem>& item, uint32_t lockFlag,
                    bool borrowed);
    void dropMainCanvas();
    void dropFilterCanvas();

    std::unique_ptr<SurfaceCacheItem> m_mainItem;
    std::unique_ptr<SurfaceCacheItem> m_filterItem;
};
