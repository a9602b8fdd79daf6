#include "display/bitmapdata/BitmapDataImpl.h"

#include <algorithm>
#include <cstdlib>

#include "content/SCharacter.h"
#include "content/images/BitmapSizeLimit.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataCanvas.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "display/geometry/ColorAlpha.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "render/bitmap/MipChain.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransform.h"
#include "render/software/RenderHost.h"
#include "render/software/SurfacePixels.h"

namespace {

// The collector's kind for memory that feeds only its policy.
constexpr int kBitmapDependentMemoryKind = 2;

// Builds the pixels of a core that has none yet (a purged or never decoded
// image), so that its size, alpha and pixels can be read.
void decodeNow(SBitmapCore& core) {
    core.lockBits(false);
    core.unlockBits();
}

}  // namespace

BitmapDataImpl::BitmapDataImpl(CorePlayer* player) : m_player(player), m_gc(player->gc()) {
    wrapCanvas(nullptr, 0, 0);
}

BitmapDataImpl::BitmapDataImpl(CorePlayer* player, int32_t width, int32_t height, bool transparent,
                               uint32_t fillColor, bool scriptRequest)
    : BitmapDataImpl(player) {
    if (width < 1 || height < 1 || !isBitmapSizeAllowed(player->getContentVersion(), width, height))
        return;
    const uint32_t flags = kRecordCanvasFlags | (scriptRequest ? kScriptRequestFlag : 0);
    if (!adoptNewCanvas(width, height, transparent, flags, kBitmapDataPixelsKind))
        return;
    const uint32_t stored =
        transparent ? multiplyColorByAlpha(fillColor | 0xFF000000, fillColor >> 24) : fillColor | 0xFF000000;
    fillCanvasRect(m_canvas.get(), SRECT{0, width, 0, height}, stored);
}

BitmapDataImpl* BitmapDataImpl::createEmpty(CorePlayer* player) {
    auto* impl = new BitmapDataImpl(player);
    impl->m_refCount = 0;
    return impl;
}

BitmapDataImpl* BitmapDataImpl::fromCharacter(CorePlayer* player, SCharacter* bitmap) {
    SBitmapCore* core = bitmap != nullptr ? bitmap->bitmapCore() : nullptr;
    return core != nullptr ? sharingCore(player, *core) : new BitmapDataImpl(player);
}

BitmapDataImpl* BitmapDataImpl::sharingCore(CorePlayer* player, SBitmapCore& core) {
    auto* impl = new BitmapDataImpl(player);
    decodeNow(core);
    impl->m_pendingSource = core.acquireHandle();
    core.addUse();
    return impl;
}

BitmapDataImpl* BitmapDataImpl::copyOf(CorePlayer* player, BitmapDataImpl& source, bool scriptRequest) {
    auto* impl = new BitmapDataImpl(player);
    if (!source.isValid())
        return impl;
    if (source.m_pendingSource != nullptr) {
        SBitmapCore* core = source.m_pendingSource->core;
        impl->m_pendingSource = core->acquireHandle();
        core->addUse();
        return impl;
    }
    const uint32_t flags = kCopyCanvasFlags | (scriptRequest ? kScriptRequestFlag : 0);
    if (!impl->adoptNewCanvas(source.width(), source.height(), source.m_transparentFormat, flags,
                              kBitmapDataCloneKind))
        return impl;
    BlitSource from(*source.m_canvas);
    blitCanvasRect(from, *impl->m_canvas, source.bounds(), SPOINT{0, 0}, nullptr, nullptr, true, nullptr,
                   nullptr);
    return impl;
}

BitmapDataImpl::~BitmapDataImpl() {
    dropPendingSource(false, false);
    setHalfSizeLevel(nullptr);
    releaseCanvas();
    m_attachedToScript = false;
    updateMemoryAccounting();
}

bool BitmapDataImpl::adoptNewCanvas(int32_t width, int32_t height, bool transparent, uint32_t flags,
                                    uint32_t cacheKind) {
    const int32_t format = transparent ? kCanvasFormat8888 : kCanvasFormatOpaque8888;
    std::unique_ptr<Canvas> canvas = requestBitmapDataCanvas(width, height, format, flags);
    if (!canvas || !canvas->hasPixels() || !canvas->lock(nullptr, 0))
        return false;
    m_canvas = std::move(canvas);
    m_transparentFormat = transparent;
    updateMemoryAccounting();
    m_canvasItem = std::make_unique<BitmapDataCanvasItem>(&m_player->bitmapCache(), cacheKind, *m_canvas);
    m_canvasItem->addToCache();
    int32_t stride = 0;
    m_pixels = reinterpret_cast<uint32_t*>(canvasPixelAddress(*m_canvas, SPOINT{0, 0}, stride));
    m_rowStride = stride / 4;
    wrapCanvas(m_canvas.get(), width, height);
    return true;
}

void BitmapDataImpl::releaseCanvas() {
    m_canvasItem.reset();
    if (m_canvas) {
        m_canvas->unlock(0);
        m_canvas.reset();
    }
    m_pixels = nullptr;
    m_rowStride = 0;
}

bool BitmapDataImpl::isValid() {
    if (m_canvas)
        return m_canvas->width() > 0 && m_canvas->height() > 0 && m_pixels != nullptr;
    SBitmapCore* core = m_pendingSource != nullptr ? m_pendingSource->core : nullptr;
    if (core == nullptr)
        return false;
    return core->pixelBase() != nullptr || core->rebuildItem() != nullptr;
}

int32_t BitmapDataImpl::width() const {
    if (m_canvas)
        return m_canvas->width();
    SBitmapCore* core = m_pendingSource != nullptr ? m_pendingSource->core : nullptr;
    return core != nullptr ? core->width() : 0;
}

int32_t BitmapDataImpl::height() const {
    if (m_canvas)
        return m_canvas->height();
    SBitmapCore* core = m_pendingSource != nullptr ? m_pendingSource->core : nullptr;
    return core != nullptr ? core->height() : 0;
}

bool BitmapDataImpl::transparent() {
    if (SBitmapCore* core = m_pendingSource != nullptr ? m_pendingSource->core : nullptr) {
        if (core->pixelBase() == nullptr)
            decodeNow(*core);
        return core->alphaPresent();
    }
    return m_canvas != nullptr && m_transparentFormat;
}

void BitmapDataImpl::resolvePendingSource() {
    if (m_pendingSource == nullptr)
        return;
    SBitmapCore* core = m_pendingSource->core;
    if (core != nullptr)
        decodeNow(*core);
    if (core != nullptr && core->pixelBase() != nullptr && core->width() > 0 && core->height() > 0) {
        const bool alpha = core->alphaPresent();
        if (adoptNewCanvas(core->width(), core->height(), alpha, kRecordCanvasFlags, kBitmapDataPixelsKind)) {
            // At the identity, unsmoothed and clipped to the source, drawing
            // the core is reading each of its pixels: the readers of every
            // format give the premultiplied word.
            core->lockBits(false);
            SpanPixel pixel;
            for (int32_t y = 0; y < core->height(); y++) {
                uint32_t* out = row(y);
                for (int32_t x = 0; x < core->width(); x++) {
                    core->readPixel(x, y, pixel);
                    out[x] = alpha ? pixel.toArgb() : pixel.toArgb() | 0xFF000000;
                }
            }
            core->unlockBits();
        }
    }
    dropPendingSource(true, false);
    markChanged(bounds(), true);
    for (SObject* node : m_dependants)
        node->setDirty(SObject::kNeedsRedraw);
}

void BitmapDataImpl::dropPendingSource(bool purge, bool forcePurge) {
    if (m_pendingSource == nullptr)
        return;
    SBitmapCore* core = m_pendingSource->core;
    if (core != nullptr) {
        core->removeUse();
        if (purge && core->lockCount() == 0 && core->useCount() == 0) {
            // Stamped as used now: the cache's ageing purges an idle source
            // later; a forced purge frees its pixels at once.
            if (core->rebuildItem() != nullptr)
                core->rebuildItem()->touch();
            if (forcePurge)
                core->purge(false);
        }
    }
    SBitmapCoreHandle::release(m_pendingSource, true);
    m_pendingSource = nullptr;
}

SBitmapCore* BitmapDataImpl::drawableCore() {
    if (m_canvas)
        return this;
    return m_pendingSource != nullptr ? m_pendingSource->core : nullptr;
}

uint32_t BitmapDataImpl::storedFromStraight(uint32_t straight) const {
    return m_transparentFormat ? multiplyColorByAlpha(straight | 0xFF000000, straight >> 24)
                               : straight | 0xFF000000;
}

uint32_t BitmapDataImpl::straightFromStored(uint32_t stored) const {
    return m_transparentFormat ? unmultiplyColorByAlpha(stored) : stored;
}

void BitmapDataImpl::keepOpaque(const SRECT& rect) {
    if (m_transparentFormat || m_pixels == nullptr)
        return;
    SRECT clipped;
    srectIntersect(clipped, rect, bounds());
    if (clipped.isEmpty() || clipped.xmin >= clipped.xmax || clipped.ymin >= clipped.ymax)
        return;
    for (int32_t y = clipped.ymin; y < clipped.ymax; y++) {
        uint32_t* pixels = row(y);
        for (int32_t x = clipped.xmin; x < clipped.xmax; x++)
            pixels[x] |= 0xFF000000;
    }
}

uint32_t BitmapDataImpl::getPixel32(int32_t x, int32_t y) const {
    return inside(x, y) ? straightFromStored(row(y)[x]) : 0;
}

void BitmapDataImpl::setPixel32(int32_t x, int32_t y, uint32_t color) {
    if (!inside(x, y))
        return;
    row(y)[x] = storedFromStraight(color);
    markChanged(SRECT{x, x + 1, y, y + 1}, true);
}

void BitmapDataImpl::setPixel(int32_t x, int32_t y, uint32_t color) {
    if (!inside(x, y))
        return;
    uint32_t& pixel = row(y)[x];
    pixel = m_transparentFormat ? multiplyColorByAlpha(color | 0xFF000000, pixel >> 24) : color | 0xFF000000;
    markChanged(SRECT{x, x + 1, y, y + 1}, true);
}

void BitmapDataImpl::colorTransform(const SRECT& area, const ColorTransform& transform) {
    SRECT clipped;
    srectIntersect(clipped, area, bounds());
    if (transform.hasTerms() && !clipped.isEmpty() && clipped.xmin < clipped.xmax &&
        clipped.ymin < clipped.ymax)
        applyColorTransformToCanvas(canvas(), clipped, transform, renderThreads());
    keepOpaque(area);
    markChanged(area, true);
}

void BitmapDataImpl::scroll(int32_t dx, int32_t dy) {
    if (!m_canvas || (dx == 0 && dy == 0))
        return;
    const int32_t w = width();
    const int32_t h = height();
    // |INT32_MIN| overflows: compare in 64 bits.
    if (std::llabs(int64_t(dx)) >= w || std::llabs(int64_t(dy)) >= h)
        return;
    scrollCanvasPixels(*m_canvas, dx, dy, h, w);
}

void BitmapDataImpl::markChanged(const SRECT& rect, bool notify) {
    if (notify)
        notifyTextureOwners();
    if (m_locked)
        return;
    if (!rect.isEmpty() && rect.xmin < rect.xmax && rect.ymin < rect.ymax)
        invalidateMipRect(*this, MipRect{rect.xmin, rect.xmax - 1, rect.ymin, rect.ymax - 1});
    for (SObject* node : m_dependants) {
        SCharacter* character = node->character();
        BitmapDataUse* use = character != nullptr && character->kind() == SCharacter::kBitmapShape
                                 ? character->bitmapUse()
                                 : nullptr;
        // The dirty pass repaints whole nodes: the changed area is kept in
        // the use for a pass that repaints only that.
        if (use != nullptr)
            use->addChangedRect(rect);
        node->setDirty(SObject::kNeedsRedraw);
    }
}

void BitmapDataImpl::addRef(SObject* node) {
    m_refCount++;
    if (node != nullptr)
        m_dependants.insert(node);
}

int32_t BitmapDataImpl::release(SObject* node) {
    if (node != nullptr)
        m_dependants.erase(node);
    const int32_t count = --m_refCount;
    if (count <= 0)
        delete this;
    return count;
}

void BitmapDataImpl::dispose() {
    dropPendingSource(true, true);
    setHalfSizeLevel(nullptr);
    wrapCanvas(nullptr, 0, 0);
    // The bytes stay reported until the record goes (no accounting here).
    releaseCanvas();
}

void BitmapDataImpl::updateMemoryAccounting() {
    uint32_t bytes = 0;
    if (m_attachedToScript && m_canvas && m_canvas->hasPixels())
        bytes = uint32_t(std::clamp<int64_t>(m_canvas->byteSize(), 0, INT32_MAX));
    if (bytes == m_reportedBytes)
        return;
    if (bytes > m_reportedBytes)
        m_gc->signalDependentAllocation(bytes - m_reportedBytes, kBitmapDependentMemoryKind);
    else
        m_gc->signalDependentDeallocation(m_reportedBytes - bytes, kBitmapDependentMemoryKind);
    m_reportedBytes = bytes;
}

RenderThreadPool* BitmapDataImpl::renderThreads() const {
    DisplayList* list = m_player->displayList();
    return list != nullptr ? list->renderHost().renderThreads() : nullptr;
}
