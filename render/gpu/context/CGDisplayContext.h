// CGDisplayContext: the display context of the cpu render mode. The stage
// is rasterised in software into its stage canvas, whose changed rows reach
// one OpenGL ES 1 texture at each last unlock; present draws that texture
// as one quad into the stage view's layer. The renderbuffer keeps what was
// drawn, so a present redraws only the band of the texture's rows uploaded
// since the last one (none: nothing is drawn). Without a GL context (the
// desktop makes none for the cpu mode, whose GL would only show a picture
// made on the CPU) the texture is a copy of the rows in memory, and present
// samples it into the layer's memory storage as the quad would.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "player/util/DisplayContext.h"

class Canvas;
class CGBitmapCanvas;
class Telemetry;
namespace ioskit {
class EAGLLayer;
class GLContext;
}  // namespace ioskit

// What a display context draws with: the view it serves, the player's GL
// context, the stage view's layer, the platform globals' spin lock and the
// player's telemetry (null: none). The view keeps all of them alive longer
// than its context.
struct StageViewTarget {
    DisplayContextView* view;
    ioskit::GLContext* glContext;
    ioskit::EAGLLayer* layer;
    vmpi_spin_lock_t* globalsLock;
    Telemetry* telemetry;
};

class CGDisplayContext final : public DisplayContext {
public:
    static constexpr int kRenderKind = 0;

    CGDisplayContext(const StageViewTarget& target, int32_t width, int32_t height, int32_t pixelFormat);
    ~CGDisplayContext() override;

    // Allocates the stage canvas's pixels; the view drops the context when
    // this fails.
    bool initSurface();
    void releaseSurface();

    int renderKind() const override { return kRenderKind; }
    Canvas* stageCanvas() const override;
    // A new stage canvas and GL objects of the new size, in the old format.
    bool resizeStageCanvas(int32_t width, int32_t height) override;
    // A software canvas for bitmaps (flag 0x100 only), else null.
    std::unique_ptr<Canvas> createBitmapSurface(int32_t width, int32_t height, int32_t format,
                                                uint32_t flags) const override;
    void present() override;

    // Makes the player's GL context current (the stage canvas's upload).
    void makeCurrent() const;
    // The stage canvas's rows top..bottom (exclusive), 32-bit BGRA rows
    // without padding, go into the texture: the next present redraws them.
    void uploadRows(int32_t top, int32_t bottom, const uint8_t* rows);

    int32_t textureWidth() const { return m_textureWidth; }
    int32_t textureHeight() const { return m_textureHeight; }
    // The texture coordinates of the canvas's far corner.
    float textureRight() const;
    float textureBottom() const;

private:
    bool drawsWithGL() const { return m_target.glContext != nullptr; }
    void rowsUploaded(int32_t top, int32_t bottom);
    void setupGL(int32_t width, int32_t height);
    void setupMemoryTexture(int32_t width, int32_t height);
    // The memory texture's changed band, sampled into the layer's rows
    // top..bottom.
    void presentFromMemory(int32_t top, int32_t bottom);
    void deleteGLObjects();
    // The renderbuffer's rows (from the top) that show the uploaded band,
    // widened by a row on each side where the quad scales the canvas.
    void changedScreenRows(int32_t& top, int32_t& bottom) const;

    StageViewTarget m_target;
    uint32_t m_framebuffer = 0;
    uint32_t m_renderbuffer = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    // The renderbuffer's size.
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    uint32_t m_texture = 0;
    // Canvas rows uploaded since the last present; empty when top >= bottom.
    int32_t m_uploadedTop = 0;
    int32_t m_uploadedBottom = 0;
    // Without GL: the texture's rows (the canvas's size, BGRA), and the
    // canvas column each screen column shows.
    std::vector<uint8_t> m_memoryTexels;
    std::vector<int32_t> m_screenColumnSources;
    std::unique_ptr<CGBitmapCanvas> m_stageCanvas;
};
