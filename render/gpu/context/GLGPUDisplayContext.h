// GLGPUDisplayContext: the display context of the gpu render mode. The
// display list is drawn with OpenGL ES 2 through the context's render
// interface straight into the screen's render target, and present
// resolves the frame into the layer's renderbuffer. The stage canvas
// answers no GPU backing: nothing samples the stage as a texture yet.
#pragma once

#include <memory>

#include "render/gpu/context/GLDisplayContext.h"

class GLRenderInterface;
class GLRenderTextureCanvas;
class GLScreenTarget;

class GLGPUDisplayContext final : public GLDisplayContext {
public:
    static constexpr int kRenderKind = 2;

    GLGPUDisplayContext(const GLDisplayTarget& target, int32_t width, int32_t height);
    ~GLGPUDisplayContext() override;

    // Makes the render interface once GL is set up.
    bool initialize() override;
    void releaseGL() override;

    int renderKind() const override { return kRenderKind; }
    Canvas* stageCanvas() const override;
    bool resizeStageCanvas(int32_t width, int32_t height) override;
    // A software canvas when flag 0x100 is given; GPU canvases come with
    // the render interface.
    std::unique_ptr<Canvas> createBitmapSurface(int32_t width, int32_t height, int32_t format,
                                                uint32_t flags) const override;
    // The GPU renderer that draws the display list; null until the
    // context is first initialised.
    GLRenderInterface* renderInterface() const override { return m_renderInterface.get(); }
    // Makes the GL context current on the render target. Where the screen
    // keeps the last frame the stage pass clears and draws only the
    // frame's dirty rectangles (a new or resized screen has the view draw
    // the whole stage).
    bool beginFrame(int32_t antialiasFactor) override;
    // Whether the screen keeps the last frame for the next to draw over:
    // a frame drawn straight into the layer's renderbuffer stays there
    // between presents; one drawn into a multisampled framebuffer and
    // resolved into it leaves its samples discarded, and every frame then
    // draws the whole stage.
    bool retainsContents() const override;
    // The planes are drawn over the finished display list.
    void endFrame() override;

    // The stage's pixels for the CPU side: read back from the GPU when the
    // stage canvas has a GPU backing, else a view of the stage canvas.
    std::unique_ptr<Canvas> snapshotStageCanvas(const SRECT& rect);

private:
    std::unique_ptr<GLRenderTextureCanvas> makeStageCanvas(int32_t width, int32_t height,
                                                           uint32_t flags) const;

    std::unique_ptr<GLRenderTextureCanvas> m_stageCanvas;
    std::unique_ptr<GLScreenTarget> m_screenTarget;
    std::unique_ptr<GLRenderInterface> m_renderInterface;
};
