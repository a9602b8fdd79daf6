// The bitmap core's side of the GPU renderer's textures: which level is
// uploaded, when the uploaded copy is dropped, and the format's flags.
#include <cstdio>

#include "render/bitmap/BitmapCacheItem.h"
#include "render/bitmap/MipChain.h"
#include "render/bitmap/SBitmapCore.h"

int32_t SBitmapCore::textureFormatCode(int32_t format) {
    switch (format) {
        case bm1Bit:
        case bm2Bit:
        case bm4Bit:
        case bm8Bit:
            return format;
        case bm16Bit:
            return 7;
        case bm32Bit:
        case bmTexture:
            return 11;
        default:
            return -1;
    }
}

bool SBitmapCore::uploadTexture(CoreTextureInterface& ri, int32_t a, int32_t skipLevels, int32_t b) {
    const int32_t formatCode = textureFormatCode(m_format);
    if (formatCode < 0) {
        return false;
    }
    // Only levels the device can hold are uploaded: a larger one is never
    // decoded or allocated for it.
    const int32_t maxSide = ri.maxTextureSide();
    const auto fits = [maxSide](const SBitmapCore& level) {
        return maxSide <= 0 || (level.m_pixelWidth <= maxSide && level.m_pixelHeight <= maxSide);
    };
    // The levels share one cache with the pixels they are made from.
    BitmapCache* cache = m_rebuildItem ? m_rebuildItem->cache : nullptr;
    SBitmapCore* start = this;
    for (int32_t step = 0; step < skipLevels || !fits(*start); ++step) {
        SBitmapCore* smaller = ::halfSizeLevel(*start, cache);
        if (!smaller) {
            break;
        }
        start = smaller;
    }
    if (!fits(*start)) {
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr,
                         "tilerunner: a bitmap of %d x %d pixels is larger than the GPU's textures (%d a side) "
                         "and has no level that fits: it is not drawn\n",
                         m_pixelWidth, m_pixelHeight, maxSide);
        }
        return false;
    }
    if (start->uploadLevel(ri, a, b, formatCode)) {
        return true;
    }
    for (SBitmapCore* level = this; level; level = ::halfSizeLevel(*level, cache)) {
        if (level != start && fits(*level) && level->uploadLevel(ri, a, b, formatCode)) {
            return true;
        }
    }
    return false;
}

bool SBitmapCore::uploadLevel(CoreTextureInterface& ri, int32_t a, int32_t b, int32_t formatCode) {
    if (m_renderInterface && m_renderInterface != &ri) {
        // The holder is the other interface's to release.
        releaseTextureBacking();
    }
    if (!m_renderInterface) {
        ri.registerCore(*this);
        m_renderInterface = &ri;
    }
    if (!m_backing) {
        m_backing = ri.createBacking(*this);
        if (!m_backing) {
            return false;
        }
    }
    if (m_rebuildItem) {
        m_rebuildItem->touch();
    }
    if (!m_backing->isUploaded(ri)) {
        lockBits(false);
        const uint8_t* pixels = pixelBase();
        if (!pixels) {
            unlockBits();
            return false;
        }
        // A level carries its own format: half-size levels are 32-bit
        // whatever the full-size core is.
        bool sent = m_backing->allocate(ri, m_pixelWidth, m_pixelHeight, formatCode) &&
                    m_backing->upload(ri, 0, 0, m_pixelWidth, m_pixelHeight, pixels, m_rowBytes,
                                      textureFormatCode(m_format), m_palette ? m_palette->entries : nullptr);
        unlockBits();
        if (!sent) {
            return false;
        }
    }
    return m_backing->bind(ri, a, b);
}

void SBitmapCore::notifyBackingChanged(int32_t a, int32_t b) {
    if (m_backing) {
        m_backing->changed(a, b);
    }
}

void SBitmapCore::discardTextureUpload(CoreTextureInterface* ri, int32_t argument) {
    if (m_renderInterface && ri != m_renderInterface) {
        // The holder was made by the interface the core leaves: it goes with
        // the registration, so that it never outlives its maker.
        releaseTextureBacking();
        return;
    }
    if (m_backing && ri) {
        m_backing->discard(*ri, argument);
    }
}

uint32_t SBitmapCore::textureFormatFlags(const CoreTextureInterface& ri) const {
    uint32_t flags = ri.formatCaps(textureFormatCode(m_format));
    if (!m_noMips && m_pixelWidth % 2 == 0 && m_pixelHeight % 2 == 0) {
        flags |= 0x20;
    }
    if (m_alphaPresent) {
        flags |= 0x4;
    }
    return flags;
}

void SBitmapCore::invalidateTextures() {
    for (SBitmapCore* level = this; level; level = level->m_halfSize) {
        level->discardTextureUpload(level->m_renderInterface, 0);
    }
}

void SBitmapCore::notifyTextureOwners() {
    for (SBitmapCore* level = this; level; level = level->m_halfSize) {
        if (level->m_renderInterface && level->m_backing) {
            level->m_backing->beginWrite(*level->m_renderInterface);
        }
    }
}

void SBitmapCore::releaseTextureBacking() {
    m_backing.reset();
    if (m_renderInterface) {
        CoreTextureInterface* ri = m_renderInterface;
        m_renderInterface = nullptr;
        ri->unregisterCore(*this);
    }
}
