// A canvas over memory of its own, for the renderer's tests, tools and
// benchmarks: the concrete canvas kinds of the platform come later.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/software/Canvas.h"

class PixelCanvas final : public Canvas {
public:
    // Allocates and clears the pixels; width() 0 after a failed allocation.
    // Flipped: the rows are stored bottom-up, as some platforms' are.
    PixelCanvas(int32_t width, int32_t height, int32_t pixelFormat, bool flipped = false);

    bool hasPixels() const override { return m_memory != nullptr; }
    bool isFlipped() const override { return m_flipped; }
    bool allocatePixels() override;

    // Direct access for checks, without a lock.
    uint32_t pixel32(int32_t x, int32_t y) const;
    uint16_t pixel16(int32_t x, int32_t y) const;
    void setPixel32(int32_t x, int32_t y, uint32_t value);
    void fill32(uint32_t value);
    // Every pixel from next(), row by row from the top.
    template <class Next>
    void fill32With(Next next) {
        for (int32_t y = 0; y < height(); y++) {
            for (int32_t x = 0; x < width(); x++) {
                setPixel32(x, y, next());
            }
        }
    }
    // Every 32-bit pixel, row by row from the top.
    std::vector<uint32_t> pixels32() const;
    const uint8_t* memory() const { return m_first; }
    int32_t stride() const { return m_stride; }

private:
    std::unique_ptr<uint8_t[]> m_memory;
    uint8_t* m_first = nullptr;
    int32_t m_stride = 0;
    bool m_flipped = false;
};

// The one spin lock the test canvases share, as the platform globals' would.
struct vmpi_spin_lock_t& testCanvasLock();
