// GLVideoOverlay: an RGBA image drawn over a stage video, in at most four
// rectangles. It keeps two image buffers: the video path fills the back
// one (writableBuffer) and commits it with its rectangles, which makes it
// the current one; the display context draws the current one at present,
// uploading only the committed rectangles. A recursive lock guards the
// buffers, the rectangles and the current index between the two.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "display/geometry/Rect.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "render/gpu/context/GLBlitPrograms.h"

class GLVideoOverlay {
public:
    static constexpr int32_t kMaxRects = 4;

    GLVideoOverlay() = default;
    // Deletes the textures (the caller makes the GL context current).
    ~GLVideoOverlay();
    GLVideoOverlay(const GLVideoOverlay&) = delete;
    GLVideoOverlay& operator=(const GLVideoOverlay&) = delete;

    // The overlay's size in pixels; buffers follow at their next write.
    void setSize(int32_t width, int32_t height);
    // The back buffer's address of the rectangle's top-left pixel and its
    // row bytes. A rectangle that is empty or reaches outside the overlay
    // is refused (false, nothing answered).
    bool writableBuffer(const SRECT& rect, uint8_t** pixels, int32_t* rowBytes);
    // Makes the back buffer current with its rectangles (image rectangles
    // in overlay pixels, screen rectangles relative to the plane); more
    // than four keep the first four.
    void commit(const SRECT* imageRects, const SRECT* screenRects, int32_t count);
    // Forgets both buffers and every rectangle.
    void reset();
    // Draws the current buffer's rectangles at the plane's position;
    // nothing without rectangles.
    void draw(int32_t x, int32_t y, const GLBlitPrograms::Projection& projection, GLBlitPrograms& programs);
    // Deletes the GL textures (their names are forgotten when the context
    // is already gone).
    void releaseTextures(bool contextGone);

    int32_t currentBuffer() const;
    int32_t rectCount() const;

private:
    struct Buffer {
        uint32_t texture = 0;
        bool recreate = false;
        bool updated = false;
        int32_t width = 0;
        int32_t height = 0;
        int32_t rowBytes = 0;
        // What the pixels were allocated for.
        int32_t allocatedWidth = 0;
        int32_t allocatedHeight = 0;
        std::unique_ptr<uint8_t[]> pixels;
    };
    void upload(Buffer& buffer) const;

    mutable PlatformCriticalSection m_lock;
    std::array<Buffer, 2> m_buffers;
    std::array<SRECT, kMaxRects> m_imageRects{};
    std::array<SRECT, kMaxRects> m_screenRects{};
    int32_t m_count = 0;
    int32_t m_current = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
