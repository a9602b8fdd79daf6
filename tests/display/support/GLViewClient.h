// A view client whose displays are GL contexts (direct or gpu mode) on a
// stage host's layer, whose presented frames tests read back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ioskit/EAGLLayer.h"
#include "platform/ioskit/GLContext.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/gpu/context/GLGPUDisplayContext.h"
#include "tests/render/gpu/support/StageHost.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace display_testing {

// A view client whose displays are GL contexts of the kind on the stage
// host's layer.
template <class Context>
class GLViewClient final : public coreplayer::ViewClient {
public:
    GLViewClient(int32_t width, int32_t height) : m_width(width), m_height(height) {
        glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
        layer = std::make_unique<ioskit::EAGLLayer>(width, height);
        host.context = glContext.get();
        host.layer = layer.get();
    }
    std::unique_ptr<DisplayContext> createDisplayContext(coreplayer::View& view, int32_t w,
                                                         int32_t h) override {
        auto context =
            std::make_unique<Context>(GLDisplayTarget{&view, &host, &testCanvasLock(), nullptr}, w, h);
        if (!context->initialize())
            return nullptr;
        return context;
    }
    std::unique_ptr<Canvas> createCanvas(int32_t w, int32_t h, int32_t format, uint32_t) override {
        return std::make_unique<PixelCanvas>(w, h, format);
    }
    void getViewBounds(SRECT& out) const override { out = {0, m_width, 0, m_height}; }
    void getStageViewPixelSize(int32_t* w, int32_t* h) const override {
        *w = m_width;
        *h = m_height;
    }
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}

    std::array<uint8_t, 4> shown(int32_t x, int32_t y) const {
        const std::vector<uint8_t>& frame = layer->presentedFrame();
        const size_t at = (size_t(y) * size_t(m_width) + size_t(x)) * 4;
        return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
    }

    StageHost host;
    std::unique_ptr<ioskit::GLContext> glContext;
    std::unique_ptr<ioskit::EAGLLayer> layer;

private:
    int32_t m_width;
    int32_t m_height;
};

using DirectViewClient = GLViewClient<GLDirectDisplayContext>;
using GpuViewClient = GLViewClient<GLGPUDisplayContext>;

}  // namespace display_testing
