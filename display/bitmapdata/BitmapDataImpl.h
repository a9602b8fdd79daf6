// BitmapDataImpl: the pixel store behind a BitmapData script object, behind
// the bitmap a Bitmap display object shows and behind bitmap fills. It is a
// bitmap core whose pixels are a view of a 32-bit canvas the record owns and
// keeps locked for its whole life, so pixel loops address `pixels()` and
// `rowStride()` directly. A record made from a bitmap character of loaded
// content shares the character's core as a pending source until the first
// pixel operation copies it (`resolvePendingSource`).
//
// How pixel operations use a record (the contract every native keeps):
//   1. The script object's checkValid resolves the pending source; after it
//      `canvas()` is set and `pixels()` points at the top-left pixel.
//   2. Pixels are 0xAARRGGBB words. `isTransparent()` records store colour
//      premultiplied by alpha; opaque records store alpha 0xFF everywhere.
//      Script values are straight colours: convert at the boundary with
//      `storedFromStraight` and `straightFromStored`.
//   3. Row y starts at `row(y)`; `rowStride()` is in pixels and may be
//      negative (bottom-up canvases).
//   4. After writing, call `markChanged(rect, true)` with the smallest
//      rectangle written ({xmin, xmax, ymin, ymax}, maxima exclusive). While
//      the record is `locked()` (BitmapData.lock) dependants hear nothing
//      until unlock; markChanged handles that itself.
//
// The record is reference counted (`addRef`/`release`); display nodes that
// show it are its dependants and are told of every change. Records are used
// on the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "display/geometry/Rect.h"
#include "render/bitmap/SBitmapCore.h"

class BitmapCacheItem;
class Canvas;
struct ColorTransform;
class CorePlayer;
class RenderThreadPool;
class SCharacter;
class SObject;
namespace TXgc {
class GC;
}

class BitmapDataImpl final : public SBitmapCore {
public:
    // Request flags of canvases: a record's own pixels, a clone's, and the
    // bit the script constructor adds.
    static constexpr uint32_t kRecordCanvasFlags = 0x10100;
    static constexpr uint32_t kCopyCanvasFlags = 0x100;
    static constexpr uint32_t kScriptRequestFlag = 1;

    BitmapDataImpl* asBitmapData() override { return this; }

    // A record of its own pixels, filled with `fillColor` (straight
    // 0xAARRGGBB); invalid (no canvas) when the size is refused or no
    // canvas can be had. Reference count 1.
    BitmapDataImpl(CorePlayer* player, int32_t width, int32_t height, bool transparent, uint32_t fillColor,
                   bool scriptRequest);
    // A record without pixels, reference count 0 (the record a Bitmap with a
    // null bitmapData shows, owned by its one use).
    static BitmapDataImpl* createEmpty(CorePlayer* player);
    // A record sharing the character's decoded core as its pending source;
    // without a core, an invalid record. Reference count 1.
    static BitmapDataImpl* fromCharacter(CorePlayer* player, SCharacter* bitmap);
    // A record sharing a core's pixels as its pending source (decoded
    // first). Reference count 1.
    static BitmapDataImpl* sharingCore(CorePlayer* player, SBitmapCore& core);
    // An independent record of the same pixels (or the same pending
    // source); invalid when the source is. Reference count 1.
    static BitmapDataImpl* copyOf(CorePlayer* player, BitmapDataImpl& source, bool scriptRequest);

    // ---- Validity and size ----
    // A usable canvas, or a pending source that has or can make pixels.
    bool isValid();
    // Of the canvas, else of the pending source's core, else 0.
    int32_t width() const;
    int32_t height() const;
    // A pending source's alpha (decoded first), else the canvas's format.
    bool transparent();
    // Copies the pending source's pixels into a canvas of the record's own
    // and drops the source; nothing without one.
    void resolvePendingSource();
    bool hasPendingSource() const { return m_pendingSource != nullptr; }

    // ---- Pixels (after resolvePendingSource; null without a canvas) ----
    Canvas* canvas() const { return m_canvas.get(); }
    bool isTransparent() const { return m_transparentFormat; }
    uint32_t* pixels() const { return m_pixels; }
    int32_t rowStride() const { return m_rowStride; }
    uint32_t* row(int32_t y) const { return m_pixels + int64_t(y) * m_rowStride; }
    // The core that drawing the record reads: the record's own pixels, a
    // pending source's, or none.
    SBitmapCore* drawableCore();
    // The whole bitmap as a rectangle.
    SRECT bounds() const { return {0, width(), 0, height()}; }
    // The stored word of a straight colour, and back.
    uint32_t storedFromStraight(uint32_t straight) const;
    uint32_t straightFromStored(uint32_t stored) const;

    // An opaque record's pixels keep alpha 0xFF whatever a renderer kernel
    // wrote (filters, colour transforms and draws compute alpha); nothing
    // for a transparent one.
    void keepOpaque(const SRECT& rect);

    // Single pixels, straight colours; 0 and no effect outside the bitmap or
    // without a canvas. The setters mark the pixel changed.
    uint32_t getPixel32(int32_t x, int32_t y) const;
    void setPixel32(int32_t x, int32_t y, uint32_t color);
    // Keeps the stored pixel's alpha.
    void setPixel(int32_t x, int32_t y, uint32_t color);
    // Shifts the pixels in place; the uncovered band keeps its old pixels.
    void scroll(int32_t dx, int32_t dy);
    // The transform applied to the pixels of the area within the bitmap; the
    // area is marked changed (an opaque record stays opaque).
    void colorTransform(const SRECT& area, const ColorTransform& transform);

    // ---- Changes ----
    // Tells the texture owners (with notify), then, unless locked,
    // invalidates the rectangle of the mip levels and tells the dependants.
    void markChanged(const SRECT& rect, bool notify);
    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    bool hasDependants() const { return !m_dependants.empty(); }
    size_t dependantCount() const { return m_dependants.size(); }

    // ---- Ownership ----
    // One more owner; a node also becomes a dependant.
    void addRef(SObject* node);
    // One owner less (a node stops being a dependant); the record is
    // destroyed at 0. The new count.
    int32_t release(SObject* node);
    int32_t refCount() const { return m_refCount; }
    // Frees the pixels and copies; the record stays, invalid.
    void dispose();

    // ---- Memory ----
    // Whether a script object holds the record: its canvases' bytes are then
    // reported to the collector.
    void setAttachedToScript(bool attached) { m_attachedToScript = attached; }
    void updateMemoryAccounting();
    uint32_t reportedBytes() const { return m_reportedBytes; }

    CorePlayer* player() const { return m_player; }
    // The threads large pixel operations band their rows over (null: the
    // calling thread alone).
    RenderThreadPool* renderThreads() const;

private:
    explicit BitmapDataImpl(CorePlayer* player);
    ~BitmapDataImpl() override;

    // A canvas for the record (through the player's view), locked for the
    // record's life and listed with the bitmap cache under `cacheKind`;
    // false without one. Sets pixels and rowStride.
    bool adoptNewCanvas(int32_t width, int32_t height, bool transparent, uint32_t flags, uint32_t cacheKind);
    // Unlocks and frees the canvas; the caller settles the accounting.
    void releaseCanvas();
    void dropPendingSource(bool purge, bool forcePurge);
    bool inside(int32_t x, int32_t y) const {
        return m_pixels != nullptr && x >= 0 && y >= 0 && x < width() && y < height();
    }

    // The player is used while it runs; the collector also when the record
    // goes, which may be after the player (a finalized script object).
    CorePlayer* m_player;
    TXgc::GC* m_gc;
    std::unique_ptr<Canvas> m_canvas;
    std::unique_ptr<BitmapCacheItem> m_canvasItem;
    bool m_transparentFormat = false;
    bool m_locked = false;
    bool m_attachedToScript = false;
    uint32_t m_reportedBytes = 0;
    // Display nodes that show the record. Not owning: the display node's
    // use removes its node (release) before the node goes.
    std::unordered_set<SObject*> m_dependants;
    int32_t m_refCount = 1;
    SBitmapCoreHandle* m_pendingSource = nullptr;
    uint32_t* m_pixels = nullptr;
    int32_t m_rowStride = 0;
};
