#include "render/bitmap/SBitmapCore.h"

#include <algorithm>
#include <cstring>

#include "memory/SystemMalloc.h"
#include "render/bitmap/BitmapCache.h"
#include "render/bitmap/BitmapCacheItem.h"
#include "render/software/Canvas.h"
#include "render/software/SpanTables.h"

// The pixel readers of the formats. Each clamps (x, y) to the bitmap; a core
// without pixels, or a palette core without palette, reads as transparent
// black rather than through a null pointer.
struct BitmapPixelReaders {
    static void clamp(const SBitmapCore& core, int32_t& x, int32_t& y) {
        x = std::clamp(x, 0, core.m_pixelWidth - 1);
        y = std::clamp(y, 0, core.m_pixelHeight - 1);
    }

    // The row of (x, y) after building the pixels, or null.
    static const uint8_t* row(SBitmapCore& core, int32_t& x, int32_t& y) {
        if (!core.m_bits) {
            core.buildBitsIfNeeded();
        }
        clamp(core, x, y);
        const uint8_t* base = core.pixelBase();
        return base ? base + int64_t(y) * core.m_rowBytes : nullptr;
    }

    template <int kBits>
    static void readIndexed(SBitmapCore& core, int32_t x, int32_t y, SpanPixel& out) {
        const uint8_t* pixels = row(core, x, y);
        if (!pixels || !core.m_palette) {
            out = {{0, 0, 0, 0}};
            return;
        }
        // Leftmost pixel in the most significant bits of its byte.
        constexpr int kPerByte = 8 / kBits;
        int shift = (kPerByte - 1 - x % kPerByte) * kBits;
        uint32_t index = (pixels[x / kPerByte] >> shift) & ((1u << kBits) - 1);
        out = SpanPixel::fromArgb(core.m_palette->entries[index]);
    }

    static void read16(SBitmapCore& core, int32_t x, int32_t y, SpanPixel& out) {
        const uint8_t* pixels = row(core, x, y);
        if (!pixels) {
            out = {{0, 0, 0, 0}};
            return;
        }
        uint16_t p;
        std::memcpy(&p, pixels + 2 * int64_t(x), sizeof(p));
        out = {{gExpand5Table[p & 31], gExpand5Table[(p >> 5) & 31], gExpand5Table[(p >> 10) & 31], 255}};
    }

    static void read32(SBitmapCore& core, int32_t x, int32_t y, SpanPixel& out) {
        // A border known to be transparent needs no pixels.
        if (core.m_transparentEdges &&
            (x < 1 || x >= core.m_pixelWidth - 1 || y < 1 || y >= core.m_pixelHeight - 1)) {
            out = {{0, 0, 0, 0}};
            return;
        }
        const uint8_t* pixels = row(core, x, y);
        if (!pixels) {
            out = {{0, 0, 0, 0}};
            return;
        }
        uint32_t p;
        std::memcpy(&p, pixels + 4 * int64_t(x), sizeof(p));
        out = SpanPixel::fromArgb(p);
    }

    // No texture can be attached to a core yet: a texture core has no pixels
    // to give.
    static void readTexture(SBitmapCore&, int32_t, int32_t, SpanPixel& out) { out = {{0, 0, 0, 0}}; }

    // Cores of no width or height.
    static void readEmpty(SBitmapCore&, int32_t, int32_t, SpanPixel& out) { out = {{0, 0, 0, 255}}; }

    static SBitmapCore::PixelReader forFormat(int32_t format) {
        switch (format) {
            case bm1Bit:
                return readIndexed<1>;
            case bm2Bit:
                return readIndexed<2>;
            case bm4Bit:
                return readIndexed<4>;
            case bm8Bit:
                return readIndexed<8>;
            case bm16Bit:
                return read16;
            case bm32Bit:
                return read32;
            case bmTexture:
                return readTexture;
            default:
                return readEmpty;
        }
    }
};

SBitmapCore::SBitmapCore() : m_reader(BitmapPixelReaders::readEmpty) {
    reset(true);
}

SBitmapCore::~SBitmapCore() {
    releaseTextureBacking();
    if (m_sharedHandle) {
        SBitmapCoreHandle::release(m_sharedHandle, true);
    }
    purge(true);
    delete m_rebuildItem;
}

void SBitmapCore::reset(bool clearHandle) {
    m_bits = nullptr;
    m_lockedBits = nullptr;
    m_palette = nullptr;
    m_halfSize = nullptr;
    m_rebuildItem = nullptr;
    m_sourceLevel = nullptr;
    m_noMips = false;
    m_isExternal = false;
    m_alphaPresent = false;
    m_purgeWhenUnused = false;
    m_pixelWidth = 0;
    m_pixelHeight = 0;
    m_rowBytes = 0;
    m_lockCount = 0;
    m_useCount = 0;
    if (clearHandle) {
        m_sharedHandle = nullptr;
    }
}

int32_t SBitmapCore::bitsPerPixel(int32_t format) {
    static constexpr int32_t kBits[] = {1, 2, 4, 8, 16, 32, 32};
    return format >= bm1Bit && format <= bmTexture ? kBits[format] : 0;
}

int64_t SBitmapCore::rowBytesFor(int32_t format, int64_t width) {
    switch (format) {
        case bm1Bit:
            return 4 * ((width + 31) / 32);
        case bm2Bit:
            return 4 * ((width + 15) / 16);
        case bm4Bit:
            return 4 * ((width + 7) / 8);
        case bm8Bit:
            return (width + 3) & ~int64_t(3);
        case bm16Bit:
            return (2 * width + 3) & ~int64_t(3);
        case bm32Bit:
        case bmTexture:
            return 4 * width;
        default:
            return 0;
    }
}

void SBitmapCore::setFormat(int32_t format) {
    m_format = format;
    m_reader = BitmapPixelReaders::forFormat(format);
}

void SBitmapCore::freePixels() {
    TXgc::systemFree(m_bits);
    TXgc::systemFree(m_palette);
    m_bits = nullptr;
    m_palette = nullptr;
}

bool SBitmapCore::setup(int32_t format, int32_t width, int32_t height, const BitmapPalette* palette,
                        bool align32, bool noMips) {
    // Pixels of an earlier setup are freed, not lost.
    freePixels();
    discardTextureUpload(m_renderInterface, 0);
    m_texture = nullptr;
    m_lockedBits = nullptr;
    m_lockCount = 0;
    uint32_t paletteCount = palette ? std::min(palette->count, BitmapPalette::kMaxEntries) : 0;
    m_alphaPresent =
        std::any_of(palette ? palette->entries : nullptr, palette ? palette->entries + paletteCount : nullptr,
                    [](uint32_t entry) { return (entry >> 24) != 255; });
    m_isExternal = false;
    m_noMips = noMips;
    m_format = format;
    m_reader =
        width > 0 && height > 0 ? BitmapPixelReaders::forFormat(format) : BitmapPixelReaders::readEmpty;
    m_pixelWidth = width;
    m_pixelHeight = height;
    // Sizes are worked out in 64 bits, so that no width wraps round into a
    // small allocation.
    int64_t rowBytes = rowBytesFor(format, width);
    if (align32) {
        rowBytes = (rowBytes + 31) & ~int64_t(31);
    }
    m_rowBytes = rowBytes >= 0 && rowBytes <= INT32_MAX ? int32_t(rowBytes) : 0;
    if (format == bmTexture) {
        return true;
    }
    if (format >= bm1Bit && format <= bm8Bit && palette) {
        m_palette =
            static_cast<BitmapPalette*>(TXgc::systemMalloc(sizeof(BitmapPalette), TXgc::kSystemMallocZero));
        m_palette->count = paletteCount;
        std::copy(palette->entries, palette->entries + paletteCount, m_palette->entries);
    }
    int64_t byteSize = rowBytes * int64_t(height);
    if (byteSize < 1 || byteSize > 0x7FFFFFFF) {
        return false;
    }
    m_bits = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(byteSize)));
    return true;
}

void SBitmapCore::wrapCanvas(Canvas* canvas, int32_t width, int32_t height) {
    // A view owns no pixels: what the core had of its own goes.
    freePixels();
    releaseTextureBacking();
    delete m_halfSize;
    m_halfSize = nullptr;
    m_noMips = true;
    m_sourceLevel = nullptr;
    // The view never reaches past its canvas's pixels.
    m_pixelWidth = canvas ? std::min(width, canvas->width()) : width;
    m_pixelHeight = canvas ? std::min(height, canvas->height()) : height;
    m_lockCount = 1;
    m_useCount = 0;
    m_isExternal = true;
    // The item belongs to whoever made the view.
    m_rebuildItem = nullptr;
    CanvasPixelDescriptor pixels{};
    if (canvas && canvas->describePixels(pixels)) {
        m_alphaPresent = canvas->pixelFormat() == kCanvasFormat8888;
        m_format = canvas->pixelFormat() == kCanvasFormat555 ? bm16Bit : bm32Bit;
        m_lockedBits = pixels.base;
        m_rowBytes = pixels.stride;
    } else {
        m_format = bm32Bit;
        m_alphaPresent = false;
        m_lockedBits = nullptr;
        m_rowBytes = 0;
    }
    m_reader = m_pixelWidth > 0 && m_pixelHeight > 0 ? BitmapPixelReaders::forFormat(m_format)
                                                     : BitmapPixelReaders::readEmpty;
}

void SBitmapCore::takePixelsFrom(SBitmapCore& other) {
    freePixels();
    m_bits = other.m_bits;
    m_palette = other.m_palette;
    setFormat(other.m_format);
    m_pixelWidth = other.m_pixelWidth;
    m_pixelHeight = other.m_pixelHeight;
    m_rowBytes = other.m_rowBytes;
    m_alphaPresent = other.m_alphaPresent;
    m_edgesChecked = false;
    if (m_pixelWidth <= 0 || m_pixelHeight <= 0) {
        m_reader = BitmapPixelReaders::readEmpty;
    }
    m_lockedBits = m_lockCount > 0 ? m_bits : nullptr;
    other.m_bits = nullptr;
    other.m_palette = nullptr;
    other.m_lockedBits = nullptr;
}

void SBitmapCore::lockBits(bool write) {
    if (m_isExternal) {
        // A view's pixels are written where the holder may read them.
        if (write && m_backing && m_renderInterface) {
            m_backing->beginWrite(*m_renderInterface);
        }
        return;
    }
    if (write) {
        m_edgesChecked = false;
        discardTextureUpload(m_renderInterface, 0);
    }
    if (m_format == bmTexture) {
        return;
    }
    if (m_lockCount++ != 0 && m_lockedBits) {
        return;
    }
    buildBitsIfNeeded();
    m_lockedBits = m_bits;
}

void SBitmapCore::unlockBits() {
    if (m_isExternal || m_format == bmTexture || m_lockCount == 0) {
        return;
    }
    if (--m_lockCount == 0) {
        m_lockedBits = nullptr;
    }
}

uint8_t* SBitmapCore::buildBitsIfNeeded() {
    if (!m_bits && m_rebuildItem) {
        m_rebuildItem->rebuild();
        if (!m_bits && m_rebuildItem->cache) {
            // Room for the pixels is made once, then they are built again.
            m_rebuildItem->cache->trimBytes(m_rebuildItem->byteSize());
            m_rebuildItem->rebuild();
        }
    }
    if (m_isExternal) {
        return m_lockedBits;
    }
    if (m_lockCount > 0) {
        m_lockedBits = m_bits;
        return m_lockedBits;
    }
    return nullptr;
}

void SBitmapCore::purge(bool dropMips) {
    if (m_backing && m_renderInterface) {
        m_backing->discard(*m_renderInterface, 0);
    }
    TXgc::systemFree(m_palette);
    m_palette = nullptr;
    if (m_isExternal) {
        return;
    }
    if (m_bits) {
        if (m_rebuildItem) {
            m_rebuildItem->removeFromCache();
        }
        m_lockedBits = nullptr;
        m_rowBytes = 0;
        TXgc::systemFree(m_bits);
        m_bits = nullptr;
    }
    if (dropMips) {
        delete m_halfSize;
        m_halfSize = nullptr;
    }
}

void SBitmapCore::markPurgeWhenUnused() {
    for (SBitmapCore* level = this; level; level = level->m_halfSize) {
        level->m_purgeWhenUnused = true;
    }
}

SBitmapCoreHandle* SBitmapCore::acquireHandle() {
    if (!m_sharedHandle) {
        m_sharedHandle = new SBitmapCoreHandle{this, 1};
    }
    m_sharedHandle->count++;
    return m_sharedHandle;
}

void SBitmapCoreHandle::release(SBitmapCoreHandle* handle, bool detach) {
    if (--handle->count > 0) {
        if (handle->count == 1 && handle->core && handle->core->m_purgeWhenUnused) {
            handle->core->purge(false);
        }
        if (detach) {
            handle->core = nullptr;
        }
        return;
    }
    SBitmapCore* core = handle->core;
    if (core) {
        core->m_sharedHandle = nullptr;
    }
    delete handle;
    if (!detach) {
        delete core;
    }
}

void SBitmapCore::checkTransparentEdges() {
    if (m_edgesChecked) {
        return;
    }
    m_transparentEdges = false;
    if (m_format != bm32Bit || int64_t(m_pixelWidth) * m_pixelHeight > kMaxEdgeCheckPixels ||
        m_pixelWidth < 1 || m_pixelHeight < 1) {
        return;
    }
    lockBits(false);
    const uint8_t* base = m_lockedBits;
    if (base) {
        auto alphaAt = [&](int32_t x, int32_t y) {
            uint32_t p;
            std::memcpy(&p, base + int64_t(y) * m_rowBytes + 4 * int64_t(x), sizeof(p));
            return p >> 24;
        };
        bool transparent = true;
        for (int32_t x = 0; x < m_pixelWidth && transparent; x++) {
            transparent = alphaAt(x, 0) == 0 && alphaAt(x, m_pixelHeight - 1) == 0;
        }
        for (int32_t y = 0; y < m_pixelHeight && transparent; y++) {
            transparent = alphaAt(0, y) == 0 && alphaAt(m_pixelWidth - 1, y) == 0;
        }
        m_transparentEdges = transparent;
        m_edgesChecked = true;
    }
    unlockBits();
}

const uint32_t* SBitmapCore::paletteEntries() {
    if (!m_bits) {
        buildBitsIfNeeded();
    }
    return m_palette ? m_palette->entries : nullptr;
}

void SBitmapCore::setRebuildItem(BitmapCacheItem* item) {
    if (item != m_rebuildItem) {
        delete m_rebuildItem;
        m_rebuildItem = item;
    }
}

void SBitmapCore::setHalfSizeLevel(SBitmapCore* level) {
    if (level == m_halfSize) {
        return;
    }
    delete m_halfSize;
    m_halfSize = level;
    if (level) {
        level->m_sourceLevel = this;
    }
}
