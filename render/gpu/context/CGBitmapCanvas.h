// CGBitmapCanvas: a canvas over 16-byte aligned memory of its own, laid out
// as a CoreGraphics bitmap context would have it (the layout is recorded for
// the device-text drawing that shares the pixels). Bound to a CPU display
// context, it is the stage canvas: its last unlock uploads the locked rows
// into the context's texture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/software/Canvas.h"

class CGDisplayContext;

// Canvas flags of the platform's canvases.
constexpr uint32_t kCanvasFlagSoftwareSurface = 0x100;
constexpr uint32_t kCanvasFlagStage = 0x800;
// The stage canvas: stage, software surface, render target.
constexpr uint32_t kStageCanvasFlags = 0x4900;

// Bitmap layouts: skip-first with 16-bit little-endian words, and
// premultiplied-first with 32-bit little-endian words.
constexpr uint32_t kBitmapInfoSkipFirst16Little = 0x1006;
constexpr uint32_t kBitmapInfoPremultipliedFirst32Little = 0x2006;

class CGBitmapCanvas : public Canvas {
public:
    // displayContext: the context whose texture receives the rows, or null.
    CGBitmapCanvas(vmpi_spin_lock_t& globalsLock, int32_t width, int32_t height, int32_t pixelFormat,
                   uint32_t flags, CGDisplayContext* displayContext);

    // Chooses the bitmap layout and allocates the pixels. False when the
    // memory cannot be had.
    bool createCGContext();
    void releaseCGContext();

    bool hasPixels() const override { return m_pixels != nullptr; }
    bool allocatePixels() override;

    int32_t bitsPerComponent() const { return m_bitsPerComponent; }
    uint32_t bitmapInfo() const { return m_bitmapInfo; }

protected:
    void unlockPixels(uint32_t flag) override;

private:
    // The locked rows as 32-bit pixels for the texture: the canvas's own
    // memory, or for 16-bit pixels a widened copy.
    const uint8_t* rowsForUpload(int32_t top, int32_t bottom);

    CGDisplayContext* m_displayContext;
    int32_t m_bitsPerComponent = 0;
    uint32_t m_bitmapInfo = 0;
    std::unique_ptr<uint8_t[]> m_pixelBlock;
    uint8_t* m_pixels = nullptr;
    std::vector<uint32_t> m_widenedRows;
};
