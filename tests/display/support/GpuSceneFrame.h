// A display list's frame drawn by the gpu mode's render pass on Mesa: a GL
// context and gpu display context of their own, the pass into a square
// offscreen target, and the stage's pixels read back, rows from the top.
// The share of pixels two frames differ in by more than 16 compares a gpu
// frame with the cpu mode's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "display/DisplayList.h"
#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"
#include "tests/render/gpu/support/StageHost.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"

namespace display_testing {

// `after`, when given, sees the render interface once the frame is drawn,
// `before` before it is drawn; `level` 2 draws with four samples a pixel.
inline RgbaImage gpuFrameOf(DisplayList& list, int32_t width, int32_t height,
                            const std::function<void(GLRenderInterface&)>& after = nullptr, int32_t level = 0,
                            const std::function<void(GLRenderInterface&)>& before = nullptr) {
    const int32_t size = std::max(width, height);
    auto glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
    StageHost host;
    host.context = glContext.get();
    auto layer = std::make_unique<ioskit::EAGLLayer>(size, size);
    host.layer = layer.get();
    GLGPUDisplayContext context(GLDisplayTarget{&host, &host, &testCanvasLock(), nullptr}, size, size);
    EXPECT_TRUE(context.initialize());
    RgbaImage image{width, height, {}};
    {
        GLRenderInterface ri(context);
        EXPECT_TRUE(ri.setupTextureFormats());
        OffscreenTestTarget target(context, size, level);
        ri.setStageProvider(&target);
        if (before)
            before(ri);
        EXPECT_TRUE(list.updateScreenGpu(ri, SRECT{0, width, 0, height}));
        if (after)
            after(ri);
        const std::vector<uint8_t> square = target.resolvedPixels();
        for (int32_t y = 0; y < height; y++) {
            const auto row = square.begin() + ptrdiff_t(y) * size * 4;
            image.pixels.insert(image.pixels.end(), row, row + ptrdiff_t(width) * 4);
        }
    }
    ioskit::GLContext::setCurrentContext(nullptr);
    return image;
}

// Over the rectangle {x0, x1, y0, y1} (pixels), or the whole image.
inline double shareOffBeyond16(const RgbaImage& a, const RgbaImage& b, const SRECT* area = nullptr) {
    const SRECT whole{0, a.width, 0, a.height};
    const SRECT& r = area != nullptr ? *area : whole;
    size_t differing = 0, counted = 0;
    for (int32_t y = r.ymin; y < r.ymax; y++) {
        for (int32_t x = r.xmin; x < r.xmax; x++) {
            const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
            int largest = 0;
            for (size_t c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(int(a.pixels[at + c]) - int(b.pixels[at + c])));
            differing += largest > 16;
            counted++;
        }
    }
    return counted == 0 ? 0.0 : double(differing) / double(counted);
}

}  // namespace display_testing
