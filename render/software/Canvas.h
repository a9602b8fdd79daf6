// Canvas: the lockable pixel surface every renderer draws into. All pixel
// access is bracketed by lock and unlock; the first lock fixes the locked
// area and asks the concrete kind for its pixels, further locks only count,
// and the last unlock hands the pixels back. SubCanvas views a rectangle of
// another canvas.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/geometry/Rect.h"

class IGPUCompositing;
struct vmpi_spin_lock_t;

// Pixel formats of canvases: 16-bit x1R5G5B5 (blue in bits 0..4), 32-bit
// 0xAARRGGBB read back as opaque when asked, and 32-bit premultiplied.
enum CanvasPixelFormat : int32_t {
    kCanvasFormat555 = 0,
    kCanvasFormatOpaque8888 = 1,
    kCanvasFormat8888 = 2,
};

// 16 for format 0, 32 for formats 1 and 2.
int32_t canvasBitsPerPixel(int32_t pixelFormat);

// The memory a canvas of a size needs, computed in 64 bits: row bytes, and
// height × row bytes + 15 (room to align the first row to 16 bytes).
struct CanvasStorage {
    int32_t rowBytes;
    size_t allocationBytes;
};

// What describePixels reports: the first row, the distance between rows
// (negative for bottom-up rows) and the format code (5 for 32-bit, 4 for
// 16-bit pixels).
struct CanvasPixelDescriptor {
    uint8_t* base;
    int32_t stride;
    int32_t format;
};

class Canvas {
public:
    // globalsLock is the owner's platform globals' spin lock, one for all
    // canvases, held around lock bookkeeping only.
    Canvas(vmpi_spin_lock_t& globalsLock, int32_t width, int32_t height, int32_t pixelFormat, uint32_t flags);
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // False when a canvas of that size and format would not fit in memory
    // a 32-bit size can describe; concrete kinds fail their creation then.
    static bool computeStorage(int32_t width, int32_t height, int32_t pixelFormat, CanvasStorage& out);

    // rect null locks the whole canvas. Fails when the clipped area is empty
    // or the kind has no pixels; a nested lock only counts (and keeps the
    // first lock's area).
    bool lock(const SRECT* rect, uint8_t mode);
    // Undoes one lock; the flag reaches unlockPixels at the last one. An
    // unlock without a lock is refused (false) and changes nothing.
    bool unlock(uint32_t flag);

    // Sets the bytes of the rectangle (null: the whole canvas), intersected
    // with the locked area, to zero.
    void clearRect(const SRECT* rect);

    virtual int64_t byteSize() const { return int64_t(m_height) * m_rowBytes; }
    virtual bool hasPixels() const = 0;
    // Rows stored bottom-up; no kind of this system does.
    virtual bool isFlipped() const { return false; }
    // Locks the whole canvas to report its memory, then unlocks: the address
    // stays valid only while the caller holds a lock of its own.
    virtual bool describePixels(CanvasPixelDescriptor& out);
    virtual bool allocatePixels() = 0;

    // The canvas's GPU backing, or null: none, or suspended while the
    // canvas is painted in software.
    IGPUCompositing* gpuBacking() const;

    int32_t canvasId() const { return m_canvasId; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t pixelFormat() const { return m_pixelFormat; }
    uint32_t flags() const { return m_flags; }
    // The column the first pixel of a row stands at: 0 for every kind.
    int32_t xOffset() const { return 0; }
    // The pixels while locked, else null.
    uint8_t* bits() const { return m_lockCount > 0 ? m_bits : nullptr; }
    int32_t rowBytes() const { return m_rowBytes; }
    const SRECT& lockRect() const { return m_lockRect; }
    int32_t lockCount() const { return m_lockCount; }
    uint8_t lockMode() const { return m_lockMode; }
    vmpi_spin_lock_t& globalsLock() const { return m_globalsLock; }

protected:
    // The kind's hooks of the first lock and the last unlock, called under
    // the globals' spin lock. The base succeeds when bits are set.
    virtual bool lockPixels() { return m_bits != nullptr; }
    virtual void unlockPixels(uint32_t flag) { (void)flag; }
    // The backing a kind with a GPU texture carries; the base has none.
    virtual IGPUCompositing* ownBacking() const { return nullptr; }

    // A kind whose pixels went with their device answers no size until
    // they are made again.
    void setSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }
    // For the kinds, which own or find the memory.
    void setPixels(uint8_t* bits, int32_t rowBytes) {
        m_bits = bits;
        m_rowBytes = rowBytes;
    }

private:
    vmpi_spin_lock_t& m_globalsLock;
    int32_t m_canvasId;
    int32_t m_height;
    int32_t m_width;
    int32_t m_pixelFormat;
    uint32_t m_flags;
    uint8_t* m_bits = nullptr;
    int32_t m_rowBytes = 0;
    SRECT m_lockRect{0, 0, 0, 0};
    int32_t m_lockCount = 0;
    uint8_t m_lockMode = 0;
};
