// GPUTextCache: strings of a text device drawn from alpha textures in gpu
// mode. Each distinct (font, string) is rendered once by the device into a
// 32-bit scratch canvas; its coverage (byte 1 of each pixel) becomes a
// one-byte-per-texel texture, drawn as a quad in the draw colour wherever
// the string is drawn again. Entries are kept most recently used first and
// evicted from the other end once their areas would pass the scratch
// canvas's. One cache serves one device; the render interface keeps every
// cache in a list (GpuTextCacheList) and destroys them all when it lets its
// GPU objects go. Main thread only, inside a render pass.
#pragma once

#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>

#include "display/geometry/Rect.h"

class Canvas;
class GLRenderInterface;
class GLTexture;
class GpuTextCacheList;
struct BlendModeStack;

// What a cache asks of the text device it serves, for the device's current
// format. Positions and sizes are in pixels of the render target.
class GpuTextDevice {
public:
    // The font in force, as the cache keys it: besides face, style and
    // height, the pixel size and linear part the device renders with (a
    // string rendered at another scale is another texture).
    struct Font {
        std::string name;
        uint8_t style = 0;
        int16_t height = 0;
        int16_t ascent = 0;
        int16_t descent = 0;
        float pixelSize = 0;
        float linear[4] = {1, 0, 0, 1};
    };
    // False without a current format.
    virtual bool currentFont(Font& out) = 0;
    // The run's width in pixels.
    virtual double measureRun(const uint16_t* codes, int32_t count) = 0;
    // The 8-bit form of the run for the content version.
    virtual std::string runText(const uint16_t* codes, int32_t count, int swfVersion) = 0;
    // Draws the run in opaque white into the locked 32-bit canvas with the
    // start of its baseline at (x, y).
    virtual void renderRun(Canvas& canvas, int32_t x, int32_t y, const uint16_t* codes, int32_t count) = 0;
    // The cache went away (its render interface let it go).
    virtual void forgetGpuText() = 0;

protected:
    ~GpuTextDevice() = default;
};

// A font as the cache met it; kept until the cache goes.
struct GPUTextFontKey {
    GpuTextDevice::Font font;
};

// A rendered string: its keys, where its text origin lies in the texture,
// and the texture.
struct GPUTextTexture {
    GPUTextTexture* previous = nullptr;
    GPUTextTexture* next = nullptr;
    const GPUTextFontKey* fontKey = nullptr;
    std::string text8;
    bool hasText8 = false;
    std::u16string text16;
    bool hasText16 = false;
    // Rendered clamped to the scratch canvas.
    bool oversize = false;
    int32_t offsetX = 0, offsetY = 0;
    // 32-bit: a clamped string far off the canvas has its origin far outside.
    int32_t originX = 0, originY = 0;
    uint16_t width = 0, height = 0;
    std::unique_ptr<GLTexture> texture;

    GPUTextTexture();
    ~GPUTextTexture();
};

class GPUTextCache {
public:
    // Empty, at the head of the list.
    GPUTextCache(GpuTextDevice& device, GLRenderInterface& ri, GpuTextCacheList& list);
    // Evicts every entry, leaves the list and tells the device.
    ~GPUTextCache();
    GPUTextCache(const GPUTextCache&) = delete;
    GPUTextCache& operator=(const GPUTextCache&) = delete;

    // Renders the run (or finds it rendered) and draws it with the start of
    // its baseline at (x, y) pixels in the ARGB colour, cut to the drawing
    // clip; the rectangle it is rendered over is cut to the bounds clip.
    // Nothing without a 32-bit scratch canvas, locked by the caller.
    void drawText(Canvas& scratch, int32_t x, int32_t y, const uint16_t* codes, int32_t count, uint32_t argb,
                  int swfVersion, const SRECT& drawClip, const SRECT& boundsClip, const BlendModeStack* blends);
    // The device's format changed: the next draw finds its key again.
    void resetFormat() { m_currentKey = nullptr; }

    GLRenderInterface& renderInterface() const { return *m_ri; }
    // Most recently used first.
    const GPUTextTexture* head() const { return m_head; }
    int64_t totalArea() const { return m_totalArea; }
    int32_t entryCount() const;
    // Strings rendered by the device since the cache was made.
    int32_t renderCount() const { return m_renderCount; }

private:
    friend class GpuTextCacheList;

    const GPUTextFontKey* currentKey();
    GPUTextTexture* find(const GPUTextFontKey* key, const std::string* text8, const std::u16string* text16);
    void moveToFront(GPUTextTexture& entry);
    void link(GPUTextTexture& entry);
    void evict(GPUTextTexture* entry);
    void draw(const GPUTextTexture& entry, const SRECT& destination, const SRECT& clip, uint32_t argb,
              const BlendModeStack* blends);

    GPUTextCache* m_next = nullptr;
    GPUTextCache* m_previous = nullptr;
    GpuTextDevice* m_device;
    GLRenderInterface* m_ri;
    GpuTextCacheList* m_list;
    // Kept until the cache goes; new keys first.
    std::forward_list<GPUTextFontKey> m_keys;
    const GPUTextFontKey* m_currentKey = nullptr;
    GPUTextTexture* m_head = nullptr;
    GPUTextTexture* m_tail = nullptr;
    int64_t m_totalArea = 0;
    int32_t m_renderCount = 0;
};

// The render interface's text caches.
class GpuTextCacheList {
public:
    GpuTextCacheList() = default;
    ~GpuTextCacheList() { destroyAll(); }
    GpuTextCacheList(const GpuTextCacheList&) = delete;
    GpuTextCacheList& operator=(const GpuTextCacheList&) = delete;

    // Destroys every cache (each tells its device).
    void destroyAll();
    const GPUTextCache* first() const { return m_head; }

private:
    friend class GPUTextCache;
    GPUTextCache* m_head = nullptr;
};
