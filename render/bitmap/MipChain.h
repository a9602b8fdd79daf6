// MipChain: the half-size levels of a bitmap core, used when a bitmap is
// drawn strongly scaled down. A level is made on request (no pixels yet),
// filled from the next larger level by averaging 2 x 2 blocks when first
// locked, purged by the player's bitmap cache like decoded pixels and built
// again on the next lock; a changed rectangle of the full-size pixels is
// carried down to the levels that have pixels.
#pragma once

#include <cstdint>

#include "render/bitmap/BitmapCacheItem.h"

class BitmapCache;
class SBitmapCore;

// Inclusive pixel bounds.
struct MipRect {
    int32_t xmin;
    int32_t xmax;
    int32_t ymin;
    int32_t ymax;
};

// Writes one 32-bit pixel per 2 x 2 source block for the destination pixels
// of the rectangle: each lane summed and divided by 4, rounding down.
// Sources of bm32Bit, bm16Bit and bm8Bit (through the palette) are averaged;
// other formats leave the destination as it is.
void downsample2x2(const uint8_t* source, int64_t sourceRowBytes, int32_t sourceFormat, uint8_t* destination,
                   int64_t destinationRowBytes, const MipRect& rect, const uint32_t* palette);

// The next smaller level of a core, made (without pixels) on first request;
// null for a core marked noMips and for an odd side or a side below 2.
SBitmapCore* halfSizeLevel(SBitmapCore& core, BitmapCache* cache);

// Fills a level's pixels, or only a rectangle of them, from its source
// level (built first when it has none); then lists the level in the cache.
// False when the source could give no pixels.
bool buildMipLevel(SBitmapCore& level, const MipRect* rect);

// After the rectangle of the core's pixels changed: each smaller level with
// pixels rebuilds the halved rectangle; levels without pixels are left for
// their next build.
void invalidateMipRect(SBitmapCore& core, MipRect rect);

// The rebuild item of a level: its pixels are built from the larger level.
class MipLevelItem final : public BitmapCacheItem {
public:
    MipLevelItem(BitmapCache* cache, SBitmapCore& level) : BitmapCacheItem(cache, 2), m_level(level) {}
    ~MipLevelItem() override;

    uint32_t byteSize() const override;
    bool purgeState() const override;
    void purge() override;
    void rebuild() override;

private:
    SBitmapCore& m_level;
};
