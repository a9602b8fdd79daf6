// SBitmapCore: the store of one bitmap's pixels. Every bitmap has one: the
// bitmap characters of SWF content, images loaded at run time, the pixels of
// a BitmapData, each half-size level of a mip chain, a view of a canvas's
// pixels. A core knows its pixel format, size and row layout, owns (or, as a
// view, borrows) the pixel memory and the palette, counts locks and uses,
// can free its pixels when memory is wanted and have them rebuilt later by
// the cache item attached to it, and reads single pixels through the reader
// of its format.
//
// Cores are used on the main thread; paint threads only read the pixels of
// a locked core.
#pragma once

#include <cstdint>
#include <memory>

#include "render/bitmap/CoreTextureInterface.h"
#include "render/software/SpanPixel.h"

class BitmapCacheItem;
class BitmapDataImpl;
class Canvas;
class GPUTextureSource;
class SBitmapCore;

// Pixel formats; 3, 4 and 5 are also the bitmap-format byte of SWF lossless
// bitmap tags.
enum BitmapFormat : int32_t {
    bm1Bit = 0,     // palette index, leftmost pixel in the most significant bit
    bm2Bit = 1,     // palette index, two bits
    bm4Bit = 2,     // palette index, high nibble first
    bm8Bit = 3,     // palette index, one byte
    bm16Bit = 4,    // x1R5G5B5, blue in bits 0..4; always opaque
    bm32Bit = 5,    // 0xAARRGGBB premultiplied
    bmTexture = 6,  // no memory: the pixels live in an attached texture
};

// A palette: a count and that many entries in the 32-bit pixel layout; the
// block always has room for 256 entries, zero past the count.
struct BitmapPalette {
    static constexpr uint32_t kMaxEntries = 256;
    uint32_t count;
    uint32_t entries[kMaxEntries];
};

// The shared handle of a core: outside holders keep the core's pixels (and,
// when the core was handed over to it, the core itself) alive. One count is
// the core's own.
struct SBitmapCoreHandle {
    SBitmapCore* core;
    uint32_t count;

    // Drops one count. Down to the core's own count, a core marked
    // purgeWhenUnused is purged; detach forgets the core. At 0 the handle is
    // freed, and without detach the core is deleted with it.
    static void release(SBitmapCoreHandle* handle, bool detach);
};

class SBitmapCore {
public:
    // Fills `out` with the pixel at (x, y), clamped to the bitmap.
    using PixelReader = void (*)(SBitmapCore& core, int32_t x, int32_t y, SpanPixel& out);

    // Cores of at most this many pixels have their borders checked for
    // transparency.
    static constexpr int64_t kMaxEdgeCheckPixels = 0x40000;

    SBitmapCore();
    virtual ~SBitmapCore();
    SBitmapCore(const SBitmapCore&) = delete;
    SBitmapCore& operator=(const SBitmapCore&) = delete;
    // The script BitmapData record the core is; none for a character's or
    // a surface's pixels.
    virtual BitmapDataImpl* asBitmapData() { return nullptr; }

    // 1, 2, 4, 8, 16, 32, 32 for the formats; 0 for any other id.
    static int32_t bitsPerPixel(int32_t format);
    // The row layout of a format, in 64 bits: 4-byte aligned rows for the
    // palette and 16-bit formats, 4 bytes a pixel for the 32-bit ones.
    static int64_t rowBytesFor(int32_t format, int64_t width);

    // Sets the format and its reader.
    void setFormat(int32_t format);
    // Gives the core a format, a size and pixel memory (not cleared); a
    // palette format copies the palette given. Rows are rounded up to 32
    // bytes with align32. False, with no pixels, for a byte size of 0 or
    // above 0x7FFFFFFF; a texture core has no memory and always succeeds.
    bool setup(int32_t format, int32_t width, int32_t height, const BitmapPalette* palette, bool align32,
               bool noMips);
    // setup starts the counts over; a rebuild item that sets up a core its
    // holders have locked puts their counts back with this.
    void restoreCounts(uint32_t lockCount, uint32_t useCount) {
        m_lockCount = lockCount;
        m_useCount = useCount;
    }
    // Makes the core a permanently locked view of a canvas's pixels (none
    // without a canvas). Pixels and levels of the core's own are freed.
    void wrapCanvas(Canvas* canvas, int32_t width, int32_t height);
    // Lets a view have half-size levels (bitmap data a display node shows).
    void allowMips() { m_noMips = false; }
    // Takes over the pixels, palette, format, size and alpha of another core
    // (a decode done elsewhere, such as on a worker thread), which is left
    // without pixels. Pixels of the core's own are freed; the counts are
    // kept, and a locked core publishes the new pixels.
    void takePixelsFrom(SBitmapCore& other);

    // Publishes the pixels (lockedBits), building them when missing. A write
    // lock marks the transparent-edge check stale. Views and texture cores
    // keep no count.
    void lockBits(bool write);
    void unlockBits();
    // A core in use is not purged by its decode item.
    void addUse() { m_useCount++; }
    void removeUse() { m_useCount--; }

    // Rebuilds purged pixels through the rebuild item, purging the oldest
    // cache items once to make room when the first rebuild finds none.
    // Answers the published pixels of a locked core, the view's pixels of an
    // external one, null otherwise.
    uint8_t* buildBitsIfNeeded();
    // Frees the pixels and the palette (a view keeps its canvas's), taking
    // the rebuild item out of the cache; dropMips also deletes the half-size
    // levels. The lock count is kept.
    void purge(bool dropMips);
    // Purges the core and every level when the last outside handle goes.
    void markPurgeWhenUnused();
    // The shared handle, made with the core's own count on first use, with
    // one more count for the caller.
    SBitmapCoreHandle* acquireHandle();

    // Marks transparentEdges when every pixel of the outer one-pixel border
    // of a small 32-bit core has alpha 0; once, until a write lock.
    void checkTransparentEdges();

    void readPixel(int32_t x, int32_t y, SpanPixel& out) { m_reader(*this, x, y, out); }
    // The palette's entries after building the pixels; null without palette.
    const uint32_t* paletteEntries();

    // The rebuild item (owned): the decode item of an encoded image or the
    // mip item of a half-size level. A new one replaces and deletes the old.
    BitmapCacheItem* rebuildItem() const { return m_rebuildItem; }
    void setRebuildItem(BitmapCacheItem* item);
    // The next smaller mip level (owned), and for a level the larger one it
    // was made from.
    SBitmapCore* halfSizeLevel() const { return m_halfSize; }
    SBitmapCore* sourceLevel() const { return m_sourceLevel; }
    void setHalfSizeLevel(SBitmapCore* level);

    int32_t format() const { return m_format; }
    int32_t width() const { return m_pixelWidth; }
    int32_t height() const { return m_pixelHeight; }
    // Negative for a view of a bottom-up canvas.
    int32_t rowBytes() const { return m_rowBytes; }
    uint32_t lockCount() const { return m_lockCount; }
    uint32_t useCount() const { return m_useCount; }
    // The core's own pixel memory; null when purged, not built, a view or a
    // texture core.
    uint8_t* bits() const { return m_bits; }
    // The pixels published while locked.
    uint8_t* lockedBits() const { return m_lockedBits; }
    // The first row the readers and samplers read: a view's pixels, or the
    // core's own.
    uint8_t* pixelBase() const { return m_isExternal ? m_lockedBits : m_bits; }
    const BitmapPalette* palette() const { return m_palette; }
    bool alphaPresent() const { return m_alphaPresent; }
    // Whoever fills a 32-bit core's pixels says whether any is not opaque.
    void setAlphaPresent(bool present) { m_alphaPresent = present; }
    bool isExternal() const { return m_isExternal; }
    bool purgeWhenUnused() const { return m_purgeWhenUnused; }
    bool noMips() const { return m_noMips; }
    bool transparentEdges() const { return m_transparentEdges; }
    bool edgesChecked() const { return m_edgesChecked; }
    SBitmapCoreHandle* sharedHandle() const { return m_sharedHandle; }

    // The GPU renderer's texture of the pixels (CoreTextureInterface).
    // The texture format code of a core format: 0-3 for the palette
    // formats, 7 for 16-bit, 11 for 32-bit and texture cores; -1 otherwise.
    static int32_t textureFormatCode(int32_t format);
    // Brings the pixels into the interface's texture, starting skipLevels
    // half-size levels down the chain (as far as levels can be made); when
    // that level fails, every level from the full size down is tried. True
    // when a texture is bound.
    bool uploadTexture(CoreTextureInterface& ri, int32_t a, int32_t skipLevels, int32_t b);
    // Forwards a changed rectangle to the holder.
    void notifyBackingChanged(int32_t a, int32_t b);
    // Drops the uploaded copy; an interface other than the one the core is
    // registered with also takes the registration (and the holder it made).
    void discardTextureUpload(CoreTextureInterface* ri, int32_t argument);
    // The interface's flags for the format, with 0x20 when a half-size
    // level can be made and 0x4 when the pixels have alpha.
    uint32_t textureFormatFlags(const CoreTextureInterface& ri) const;
    // Drops the uploaded copies of the core and every smaller level.
    void invalidateTextures();
    // Tells the holders of the core and every smaller level that the
    // pixels are being written.
    void notifyTextureOwners();
    // Forgets the holder and the registration: the interface is going, or
    // the pixels stop being the core's.
    void releaseTextureBacking();
    CoreTextureInterface* renderInterface() const { return m_renderInterface; }
    TextureHolder* backing() const { return m_backing.get(); }
    // The frame a texture core shows, held on the GPU by its owner (a video
    // node's codec); every setup forgets it.
    void setTexture(GPUTextureSource* texture) { m_texture = texture; }
    GPUTextureSource* texture() const { return m_texture; }

private:
    friend struct SBitmapCoreHandle;
    friend struct BitmapPixelReaders;

    // Forgets (frees nothing of) the pixels, palette, levels and rebuild item
    // and clears the size and the flags; clearHandle also forgets the handle.
    void reset(bool clearHandle);
    void freePixels();
    bool uploadLevel(CoreTextureInterface& ri, int32_t a, int32_t b, int32_t formatCode);

    uint8_t* m_bits;
    uint8_t* m_lockedBits;
    BitmapPalette* m_palette;
    int32_t m_format = bm1Bit;
    int32_t m_pixelWidth;
    int32_t m_pixelHeight;
    int32_t m_rowBytes;
    uint32_t m_lockCount;
    uint32_t m_useCount;
    BitmapCacheItem* m_rebuildItem = nullptr;
    SBitmapCore* m_sourceLevel;
    bool m_alphaPresent;
    bool m_isExternal;
    bool m_purgeWhenUnused;
    bool m_noMips;
    SBitmapCore* m_halfSize;
    SBitmapCoreHandle* m_sharedHandle;
    PixelReader m_reader;
    bool m_transparentEdges = false;
    bool m_edgesChecked = false;
    std::unique_ptr<TextureHolder> m_backing;
    CoreTextureInterface* m_renderInterface = nullptr;
    GPUTextureSource* m_texture = nullptr;
};
