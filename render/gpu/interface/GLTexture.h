// GLTexture: a plain GL texture of the render interface, stored in the
// device's format for one of the bitmap store's sixteen pixel formats and
// clamped to the maximum texture size. Uploads convert and rescale only
// when GL cannot take the pixels as they are.
#pragma once

#include <cstdint>

class GLRenderInterface;

class GLTexture {
public:
    static constexpr int32_t kNoFormat = 16;

    GLTexture() = default;
    // The name is forgotten, not deleted: release deletes it.
    ~GLTexture() = default;
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;

    bool isValid() const { return m_name != 0; }
    // Defines the storage of the format's device entry; false (and
    // released) for a format above 15 or an empty size.
    bool allocate(GLRenderInterface& ri, int32_t width, int32_t height, int32_t format);
    // Filter code 2 is linear, any other nearest.
    bool bind(GLRenderInterface& ri, int32_t unit, int32_t filterCode);
    void unbind(GLRenderInterface& ri, int32_t unit);
    void release(GLRenderInterface& ri, bool keepName);
    // Sends the rectangle (in the requested size) of pixels in the source
    // format; palette: 256 blue, green, red, alpha entries.
    bool upload(GLRenderInterface& ri, int32_t x, int32_t y, int32_t width, int32_t height,
                const uint8_t* pixels, int32_t rowBytes, int32_t format, const uint8_t* palette);

    uint32_t glName() const { return m_name; }
    int32_t formatIndex() const { return m_format; }
    int32_t requestedWidth() const { return m_requestedWidth; }
    int32_t requestedHeight() const { return m_requestedHeight; }
    int32_t allocatedWidth() const { return m_allocatedWidth; }
    int32_t allocatedHeight() const { return m_allocatedHeight; }

private:
    uint32_t m_name = 0;
    int32_t m_format = kNoFormat;
    int32_t m_requestedWidth = 0;
    int32_t m_requestedHeight = 0;
    int32_t m_allocatedWidth = 0;
    int32_t m_allocatedHeight = 0;
    uint32_t m_filter = 0x2600;  // GL_NEAREST
    bool m_bound = false;
};
