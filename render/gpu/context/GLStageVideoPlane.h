// GLStageVideoPlane: the stage-video plane of the GL display contexts
// (direct and gpu modes). It owns up to 24 frame textures (one per decoder
// output buffer), of which the selected one is shown at the plane's
// viewport, with the overlay's rectangles over it. It is a listener of the
// display context: when the GL context goes, the frame textures drop their
// GL textures and keep their staging data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "media/video/StagePlane.h"
#include "player/util/ListenerLink.h"
#include "render/gpu/context/GLPlaneFrameTexture.h"
#include "render/gpu/context/GLVideoOverlay.h"

class GLDisplayContext;

class GLStageVideoPlane final : public VideoStagePlane, public ListenerLink {
public:
    static constexpr int32_t kPlaneKind = 2;

    explicit GLStageVideoPlane(GLDisplayContext& context);
    ~GLStageVideoPlane() override;

    int32_t kind() const { return kPlaneKind; }
    GLVideoOverlay& overlay() { return m_overlay; }
    // The current surface's frame texture, or null.
    GLPlaneFrameTexture* currentFrameTexture() const;
    GLPlaneFrameTexture* frameTexture(int32_t index) const;
    // Shows the surface: it becomes current, the plane is marked changed
    // and its viewport updated, and it takes the surface's size. False
    // (nothing changes) when the surface is not one of the plane's.
    bool selectSurface(VideoSurface* surface) { return presentFrame(surface); }
    // A new frame texture in the entry (replacing one there).
    GLPlaneFrameTexture* createFrameTexture(int32_t index, int32_t width, int32_t height);
    void destroyFrameTexture(int32_t index);
    // The entry's frame texture at the size: kept when it has it or can
    // take it, else made anew.
    GLPlaneFrameTexture* frameTextureOfSize(int32_t index, int32_t width, int32_t height);
    // Every entry holding the surface is no longer valid.
    void forgetSurface(const VideoSurface* surface);
    // Every frame texture drops its GL textures.
    void releaseGLTextures(bool contextGone);

    // The current surface's size.
    int32_t width() const override;
    int32_t height() const override;

    // ---- ListenerLink (the display context's GL objects) ----
    void notify() override { releaseGLTextures(false); }
    bool agrees() override { return true; }

    // Cut to the drawable's bounds.
    int32_t flags() const override { return kClipToBounds; }

protected:
    // The part of the frame that zoom and pan show, where the view placed
    // the plane, cut to the drawable; nothing when none of it shows.
    void update() override;
    VideoSurface* fitSlotFrame(int32_t index, int32_t width, int32_t height) override {
        return frameTextureOfSize(index, width, height);
    }
    void destroySlotFrame(int32_t index) override { destroyFrameTexture(index); }

private:
    static bool validIndex(int32_t index) { return index >= 0 && index < kSurfaceEntries; }

    GLDisplayContext& m_context;
    GLVideoOverlay m_overlay;
    std::array<std::unique_ptr<GLPlaneFrameTexture>, kSurfaceEntries> m_frames;
};
