#include "render/gpu/text/GPUTextCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTexture.h"
#include "render/software/Canvas.h"

namespace {

// One byte of coverage per texel.
constexpr int32_t kStringCoverageFormat = 14;

bool sameFont(const GpuTextDevice::Font& a, const GpuTextDevice::Font& b) {
    return a.height == b.height && a.style == b.style && a.ascent == b.ascent && a.descent == b.descent &&
           a.pixelSize == b.pixelSize && std::equal(a.linear, a.linear + 4, b.linear) && a.name == b.name;
}

bool is32Bit(const Canvas& canvas) {
    return canvas.pixelFormat() == kCanvasFormatOpaque8888 || canvas.pixelFormat() == kCanvasFormat8888;
}

}  // namespace

GPUTextTexture::GPUTextTexture() = default;
GPUTextTexture::~GPUTextTexture() = default;

GPUTextCache::GPUTextCache(GpuTextDevice& device, GLRenderInterface& ri, GpuTextCacheList& list)
    : m_device(&device), m_ri(&ri), m_list(&list) {
    m_next = list.m_head;
    if (m_next != nullptr)
        m_next->m_previous = this;
    list.m_head = this;
}

GPUTextCache::~GPUTextCache() {
    while (m_head != nullptr)
        evict(m_head);
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    else if (m_list->m_head == this)
        m_list->m_head = m_next;
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    m_device->forgetGpuText();
}

int32_t GPUTextCache::entryCount() const {
    int32_t count = 0;
    for (const GPUTextTexture* entry = m_head; entry != nullptr; entry = entry->next)
        count++;
    return count;
}

const GPUTextFontKey* GPUTextCache::currentKey() {
    if (m_currentKey != nullptr)
        return m_currentKey;
    GpuTextDevice::Font font;
    if (!m_device->currentFont(font))
        return nullptr;
    for (const GPUTextFontKey& key : m_keys) {
        if (sameFont(key.font, font))
            return m_currentKey = &key;
    }
    m_keys.push_front(GPUTextFontKey{std::move(font)});
    return m_currentKey = &m_keys.front();
}

GPUTextTexture* GPUTextCache::find(const GPUTextFontKey* key, const std::string* text8,
                                   const std::u16string* text16) {
    for (GPUTextTexture* entry = m_head; entry != nullptr; entry = entry->next) {
        if (entry->fontKey != key)
            continue;
        if (text8 != nullptr && entry->hasText8) {
            if (entry->text8 == *text8)
                return entry;
        } else if (text16 != nullptr && entry->hasText16 && entry->text16 == *text16) {
            return entry;
        }
    }
    return nullptr;
}

void GPUTextCache::link(GPUTextTexture& entry) {
    entry.previous = nullptr;
    entry.next = m_head;
    if (m_head != nullptr)
        m_head->previous = &entry;
    m_head = &entry;
    if (m_tail == nullptr)
        m_tail = &entry;
}

void GPUTextCache::moveToFront(GPUTextTexture& entry) {
    if (m_head == &entry)
        return;
    entry.previous->next = entry.next;
    if (entry.next != nullptr)
        entry.next->previous = entry.previous;
    else
        m_tail = entry.previous;
    link(entry);
}

void GPUTextCache::evict(GPUTextTexture* entry) {
    if (entry->previous != nullptr)
        entry->previous->next = entry->next;
    else
        m_head = entry->next;
    if (entry->next != nullptr)
        entry->next->previous = entry->previous;
    else
        m_tail = entry->previous;
    m_totalArea -= int64_t(entry->width) * entry->height;
    if (entry->texture != nullptr)
        entry->texture->release(*m_ri, false);
    delete entry;
}

void GPUTextCache::drawText(Canvas& scratch, int32_t x, int32_t y, const uint16_t* codes, int32_t count,
                            uint32_t argb, int swfVersion, const SRECT& drawClip, const SRECT& boundsClip,
                            const BlendModeStack* blends) {
    uint8_t* pixels = scratch.bits();
    if (!is32Bit(scratch) || pixels == nullptr || codes == nullptr || count <= 0)
        return;
    const int32_t canvasWidth = scratch.width(), canvasHeight = scratch.height();
    const GPUTextFontKey* key = currentKey();
    GpuTextDevice::Font font;
    if (key != nullptr)
        font = key->font;
    const int32_t ascent = font.ascent, descent = font.descent;
    const auto runWidth = int32_t(m_device->measureRun(codes, count));
    const int32_t slack = (ascent + descent) >> 2;

    SRECT rect{x, x + runWidth + slack, y - ascent, y + descent + 8};
    srectIntersect(rect, rect, boundsClip);
    if (rect.isEmpty())
        return;
    const bool oversize = runWidth + slack > canvasWidth || ascent + descent + 8 > canvasHeight;
    if (oversize) {
        rect.xmin = std::max(rect.xmin, 0);
        rect.ymin = std::max(rect.ymin, 0);
        rect.xmax = std::min(rect.xmax, rect.xmin + canvasWidth);
        rect.ymax = std::min(rect.ymax, rect.ymin + canvasHeight);
    }
    const int32_t w = rect.xmax - rect.xmin, h = rect.ymax - rect.ymin;
    if (w < 1 || h < 1)
        return;
    const int32_t originX = x - rect.xmin, originY = y - rect.ymin;

    const bool narrow = swfVersion < 6 || std::all_of(codes, codes + count, [](uint16_t c) { return c < 128; });
    std::string text8;
    std::u16string text16;
    if (narrow)
        text8 = m_device->runText(codes, count, swfVersion);
    else
        text16.assign(codes, codes + count);

    if (GPUTextTexture* found = find(key, narrow ? &text8 : nullptr, narrow ? nullptr : &text16)) {
        const bool sameClamp = found->oversize && oversize && found->offsetX == originX &&
                               found->offsetY == originY && found->width == w && found->height == h;
        if ((!found->oversize || sameClamp) && found->texture != nullptr && found->texture->isValid()) {
            const SRECT at{x - found->originX, x - found->originX + found->width, y - found->originY,
                           y - found->originY + found->height};
            draw(*found, at, drawClip, argb, blends);
            moveToFront(*found);
            return;
        }
        evict(found);
    }

    const int64_t canvasArea = int64_t(canvasWidth) * canvasHeight;
    if (m_totalArea != 0) {
        while (m_tail != nullptr && canvasArea < int64_t(w) * h + m_totalArea)
            evict(m_tail);
    }

    // Rendered at the canvas's top left, rows top first.
    const int32_t rowBytes = scratch.rowBytes();
    for (int32_t row = 0; row < h; row++)
        std::memset(pixels + int64_t(row) * rowBytes, 0, size_t(canvasWidth) * 4);
    m_device->renderRun(scratch, originX, originY, codes, count);
    m_renderCount++;
    std::vector<uint8_t> coverage(size_t(w) * size_t(h));
    for (int32_t row = 0; row < h; row++) {
        const uint8_t* from = pixels + int64_t(row) * rowBytes;
        uint8_t* to = coverage.data() + size_t(row) * size_t(w);
        for (int32_t column = 0; column < w; column++)
            to[column] = from[column * 4 + 1];
    }

    auto entry = std::make_unique<GPUTextTexture>();
    entry->texture = m_ri->createTexture();
    if (entry->texture == nullptr || !entry->texture->allocate(*m_ri, w, h, kStringCoverageFormat) ||
        !entry->texture->upload(*m_ri, 0, 0, w, h, coverage.data(), w, kStringCoverageFormat, nullptr)) {
        if (entry->texture != nullptr)
            entry->texture->release(*m_ri, false);
        return;
    }
    entry->fontKey = key;
    entry->hasText8 = narrow;
    entry->text8 = std::move(text8);
    entry->hasText16 = !narrow;
    entry->text16 = std::move(text16);
    entry->oversize = oversize;
    if (oversize) {
        entry->offsetX = originX;
        entry->offsetY = originY;
    }
    entry->originX = originX;
    entry->originY = originY;
    entry->width = uint16_t(w);
    entry->height = uint16_t(h);
    GPUTextTexture& made = *entry.release();
    link(made);
    m_totalArea += int64_t(w) * h;
    draw(made, rect, drawClip, argb, blends);
}

void GPUTextCache::draw(const GPUTextTexture& entry, const SRECT& destination, const SRECT& clip, uint32_t argb,
                        const BlendModeStack* blends) {
    if (entry.texture == nullptr || entry.texture->formatIndex() != kStringCoverageFormat)
        return;
    SRECT r;
    srectIntersect(r, destination, clip);
    if (r.isEmpty() || r.xmax <= r.xmin || r.ymax <= r.ymin)
        return;
    const auto x0 = float(r.xmin), x1 = float(r.xmax), y0 = float(r.ymin), y1 = float(r.ymax);
    const auto u0 = float(r.xmin - destination.xmin), u1 = float(r.xmax - destination.xmin);
    const auto v0 = float(r.ymin - destination.ymin), v1 = float(r.ymax - destination.ymin);
    const float positions[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    const float texCoords[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
    const uint32_t colours[4] = {argb, argb, argb, argb};
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 2, 3, 0};
    GpuDrawState state{};
    const int32_t scale = m_ri->antialiasScale();
    state.matrix.setFixedScale(scale << 16, scale << 16);
    m_ri->setGlyphBlend(blends, 1);
    if (m_ri->setupGlyphProgram(state, *entry.texture, entry.texture->allocatedWidth(),
                                entry.texture->allocatedHeight()))
        m_ri->drawGlyphTriangles(positions, texCoords, colours, 4, kIndices, 6);
}

void GpuTextCacheList::destroyAll() {
    while (m_head != nullptr)
        delete m_head;  // unlinks itself
}
