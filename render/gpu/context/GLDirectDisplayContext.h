// GLDirectDisplayContext: the display context of the direct render mode.
// The stage is rasterised in software into a lockable texture canvas whose
// locked rows reach its GL texture at each last unlock; present draws that
// texture over the screen with the blit programs (red and blue exchanged
// where the driver took the BGRA pixels as RGBA).
#pragma once

#include <memory>

#include "render/gpu/context/GLDisplayContext.h"

class GLLockableTextureCanvas;

class GLDirectDisplayContext final : public GLDisplayContext {
public:
    static constexpr int kRenderKind = 1;

    GLDirectDisplayContext(const GLDisplayTarget& target, int32_t width, int32_t height);
    ~GLDirectDisplayContext() override;

    bool initialize() override;
    void releaseGL() override;

    int renderKind() const override { return kRenderKind; }
    Canvas* stageCanvas() const override;
    bool resizeStageCanvas(int32_t width, int32_t height) override;
    // A software canvas for bitmaps (flag 0x100 only), else null.
    std::unique_ptr<Canvas> createBitmapSurface(int32_t width, int32_t height, int32_t format,
                                                uint32_t flags) const override;

    // The blit program kind the stage texture is drawn with.
    int32_t stageProgramKind() const;

    void prepareScreen() override;
    void drawStageCanvas() override;

private:
    std::unique_ptr<GLLockableTextureCanvas> m_stageCanvas;
};
