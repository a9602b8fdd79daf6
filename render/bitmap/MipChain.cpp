#include "render/bitmap/MipChain.h"

#include <algorithm>
#include <cstring>

#include "platform/ios/system/MachineInfo.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/SpanTables.h"

namespace {

// A source pixel as four lanes (blue, green, red, alpha).
struct WidePixel {
    uint32_t lane[4];
};

WidePixel readWide(const uint8_t* row, int32_t x, int32_t format, const uint32_t* palette) {
    uint32_t word = 0;
    if (format == bm32Bit) {
        std::memcpy(&word, row + 4 * int64_t(x), 4);
    } else if (format == bm16Bit) {
        uint16_t p;
        std::memcpy(&p, row + 2 * int64_t(x), 2);
        return {{gExpand5Table[p & 31], gExpand5Table[(p >> 5) & 31], gExpand5Table[(p >> 10) & 31], 255}};
    } else {
        word = palette ? palette[row[x]] : 0;
    }
    return {{word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, word >> 24}};
}

}  // namespace

void downsample2x2(const uint8_t* source, int64_t sourceRowBytes, int32_t sourceFormat, uint8_t* destination,
                   int64_t destinationRowBytes, const MipRect& rect, const uint32_t* palette) {
    if (sourceFormat != bm8Bit && sourceFormat != bm16Bit && sourceFormat != bm32Bit) {
        return;
    }
    for (int32_t y = rect.ymin; y <= rect.ymax; y++) {
        const uint8_t* top = source + int64_t(2 * y) * sourceRowBytes;
        const uint8_t* bottom = top + sourceRowBytes;
        uint8_t* out = destination + int64_t(y) * destinationRowBytes;
        for (int32_t x = rect.xmin; x <= rect.xmax; x++) {
            WidePixel a = readWide(top, 2 * x, sourceFormat, palette);
            WidePixel b = readWide(top, 2 * x + 1, sourceFormat, palette);
            WidePixel c = readWide(bottom, 2 * x, sourceFormat, palette);
            WidePixel d = readWide(bottom, 2 * x + 1, sourceFormat, palette);
            uint32_t word = 0;
            for (int lane = 0; lane < 4; lane++) {
                word |= ((a.lane[lane] + b.lane[lane] + c.lane[lane] + d.lane[lane]) >> 2) << (8 * lane);
            }
            std::memcpy(out + 4 * int64_t(x), &word, 4);
        }
    }
}

SBitmapCore* halfSizeLevel(SBitmapCore& core, BitmapCache* cache) {
    if (core.noMips()) {
        return nullptr;
    }
    if (core.halfSizeLevel()) {
        return core.halfSizeLevel();
    }
    if (core.width() < 2 || core.height() < 2 || core.width() % 2 || core.height() % 2) {
        return nullptr;
    }
    auto* level = new SBitmapCore;
    // A texture core takes the size and the 32-bit row size without memory.
    level->setup(bmTexture, core.width() / 2, core.height() / 2, nullptr, false, false);
    level->setFormat(bm32Bit);
    level->setAlphaPresent(core.alphaPresent());
    core.setHalfSizeLevel(level);
    level->setRebuildItem(new MipLevelItem(cache, *level));
    return level;
}

bool buildMipLevel(SBitmapCore& level, const MipRect* rect) {
    SBitmapCore* source = level.sourceLevel();
    if (!source) {
        return false;
    }
    MipRect range{0, level.width() - 1, 0, level.height() - 1};
    if (rect) {
        range = {std::max(rect->xmin, 0), std::min(rect->xmax, level.width() - 1), std::max(rect->ymin, 0),
                 std::min(rect->ymax, level.height() - 1)};
    }
    // A level at most 8 times smaller than a top that was never decoded is
    // decoded straight at its size, when the top's item can.
    if (!rect && !level.bits()) {
        int scale = 2;
        SBitmapCore* top = source;
        while (top->sourceLevel() && !top->bits() && !top->isExternal()) {
            top = top->sourceLevel();
            scale *= 2;
        }
        if (scale <= 8 && !top->bits() && !top->isExternal() && top->rebuildItem()) {
            uint32_t locks = level.lockCount();
            uint32_t uses = level.useCount();
            bool decoded = top->rebuildItem()->decodeReduced(level, scale);
            level.restoreCounts(locks, uses);
            if (decoded && level.bits()) {
                if (level.rebuildItem()) {
                    level.rebuildItem()->addToCache();
                }
                return true;
            }
        }
    }
    // Locking the source builds its pixels: decoded, or averaged from the
    // level above it in turn.
    source->lockBits(false);
    const uint8_t* pixels = source->pixelBase();
    if (!pixels) {
        source->unlockBits();
        return false;
    }
    if (!level.bits()) {
        uint32_t locks = level.lockCount();
        uint32_t uses = level.useCount();
        bool made = level.setup(bm32Bit, level.width(), level.height(), nullptr, true, false);
        level.restoreCounts(locks, uses);
        level.setAlphaPresent(source->alphaPresent());
        if (!made || !level.bits()) {
            source->unlockBits();
            return false;
        }
    }
    if (range.xmin <= range.xmax && range.ymin <= range.ymax) {
        downsample2x2(pixels, source->rowBytes(), source->format(), level.bits(), level.rowBytes(), range,
                      source->paletteEntries());
    }
    source->unlockBits();
    if (level.rebuildItem()) {
        level.rebuildItem()->addToCache();
    }
    return true;
}

void invalidateMipRect(SBitmapCore& core, MipRect rect) {
    for (SBitmapCore* level = core.halfSizeLevel(); level; level = level->halfSizeLevel()) {
        rect = {rect.xmin / 2, rect.xmax / 2, rect.ymin / 2, rect.ymax / 2};
        if (level->bits()) {
            buildMipLevel(*level, &rect);
        }
    }
}

MipLevelItem::~MipLevelItem() {
    removeFromCache();
}

uint32_t MipLevelItem::byteSize() const {
    return uint32_t(std::min<int64_t>(int64_t(m_level.rowBytes()) * m_level.height(), UINT32_MAX));
}

bool MipLevelItem::purgeState() const {
    return isCorePurgeable(m_level, getProcessorCount());
}

void MipLevelItem::purge() {
    m_level.purge(false);
}

void MipLevelItem::rebuild() {
    if (!m_level.bits()) {
        buildMipLevel(m_level, nullptr);
    }
}
