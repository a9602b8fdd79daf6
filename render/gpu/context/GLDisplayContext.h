// GLDisplayContext: the base of the OpenGL ES 2 display contexts (direct
// and gpu modes). It owns the GL platform context of the stage view's
// layer, chooses the drawable format for the antialias level, keeps the
// screen framebuffer the frame is drawn through and the blit programs,
// caches GL binding state, and presents. GL resources link themselves
// into it (GLResourceOwner) and are released and restored with it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/util/DisplayContext.h"
#include "render/gpu/context/DrawableFormatChoice.h"
#include "render/gpu/context/GLResourceOwner.h"

class GLBlitPrograms;
class GLFramebuffer;
class GLPlatformContext;
class GLRenderTargetHost;
class GLStage3DPlane;
class GLStageVideoPlane;
class Telemetry;
struct vmpi_spin_lock_t;

// What a GL display context draws for: the view it serves, the player's
// side of the render target, the platform globals' spin lock and the
// player's telemetry (null: none).
struct GLDisplayTarget {
    DisplayContextView* view;
    GLRenderTargetHost* host;
    vmpi_spin_lock_t* globalsLock;
    Telemetry* telemetry;
};

class GLDisplayContext : public DisplayContext, public GLResourceOwner {
public:
    using Projection = std::array<float, 4>;

    ~GLDisplayContext() override;

    // ---- The context's life ----
    // Chooses formats, makes the buffers, binds the render target and
    // restores every linked resource; false leaves the context unusable.
    virtual bool initialize();
    // Releases every GL object (the drawable must be rebuilt).
    virtual void releaseGL();
    bool setAntialiasLevel(int32_t quality, bool apply);
    int32_t antialiasLevel() const { return m_formats.antialiasLevel(); }

    // ---- DisplayContext ----
    void present() override;
    bool retainsContents() const override { return m_retainsContents; }

    // ---- GL services of the resources ----
    bool makeCurrent() override;
    GLPlatformContext* platformContext() const override { return m_platform.get(); }
    void bindFramebuffer(uint32_t name) override;
    void noteFramebufferDeleted(uint32_t name) override;
    void setViewport(const SRECT& rect, float scale) override;
    void markStateDirty(uint32_t bits) override { m_stateDirty |= bits; }
    bool bindRenderTarget(bool resetSize, const SRECT* rect, bool setViewport);
    // Drains GL's errors; answers the last (0 none).
    int32_t checkGLErrors();
    // Clears to the stage colour; in direct mode, with a platform video
    // view ready behind a stage that fills the screen without bars, each
    // stage video's rectangle is cleared to transparent black.
    void clearScreen();
    void resetGLState();
    const Projection& projection() const { return m_projection; }
    GLBlitPrograms& blitPrograms() { return *m_blitPrograms; }
    // "OpenGLES2," with the renderer and version when the context can be
    // made current.
    bool driverInfo(std::string& out);
    bool describe(std::string& out) override { return driverInfo(out); }

    // A spare framebuffer of the pool configured for the size (the best
    // fit of those with the same flat setting), or a new one.
    std::unique_ptr<GLFramebuffer> acquireFramebuffer(bool flat, int32_t width, int32_t height);
    void returnFramebuffer(std::unique_ptr<GLFramebuffer> framebuffer);
    size_t pooledFramebufferCount() const { return m_framebufferPool.size(); }

    // ---- Stage planes (GLDisplayContextPlanes.cpp) ----
    // The context offers one stage-video plane; the view places it in a
    // slot, which makes it (once) and attaches it; detaching the slot
    // takes it off the screen.
    int32_t stageVideoPlaneCount() const override { return 1; }
    // BT.601, BT.709, SMPTE 240M and FCC in video and full range, then RGB.
    bool stageVideoColorSpaceAt(int32_t index, int32_t& code) const override;
    // A GLVideoFrameTexture, for flags with 0x1000 and a size.
    std::unique_ptr<VideoSurface> createVideoSurface(int32_t width, int32_t height, uint32_t flags) override;
    void attachStageVideoPlane(int32_t slot, int32_t plane, const StageVideoPlacement& placement) override;
    void detachStageVideoPlane(int32_t slot) override;
    // The context's own stage-video plane, made on first use.
    GLStageVideoPlane* createStageVideoPlane();
    // That plane, as plane 0.
    VideoStagePlane* createVideoPlane(int32_t& index) override;
    VideoStagePlane* videoPlane(int32_t index) const override;
    // Attaches the plane (null: none); the attached count follows.
    bool setStageVideoPlane(GLStageVideoPlane* plane, int32_t index);
    GLStageVideoPlane* stageVideoPlane() const { return m_stageVideoPlane; }
    int32_t attachedStageVideoPlaneCount() const { return m_stageVideoPlaneCount; }
    // Plane 0 registers itself here; other indexes have none.
    GLStage3DPlane* stage3DPlane(int32_t index) const { return index == 0 ? m_stage3DPlane : nullptr; }
    int32_t stage3DPlaneCount() const { return m_stage3DPlaneCount; }
    void registerStage3DPlane(GLStage3DPlane* plane);
    void unregisterStage3DPlane(GLStage3DPlane* plane);
    // Set while the Stage3D plane presents each frame by itself: the
    // context's own present then stands aside.
    bool stage3DPresents() const { return m_stage3DPresents; }
    void setStage3DPresents(bool presents) { m_stage3DPresents = presents; }
    // Whether a plane shows something new.
    bool planesChanged() const override;
    // With a render interface (the gpu mode): the video plane's and the
    // Stage3D plane's areas, before and after their last move.
    bool invalidatePlaneAreas() override;
    // Draws the attached video plane; true when a plane lies on the
    // screen (the Stage3D plane drew there itself).
    bool drawPlanes();
    // The plane's current frame at its viewport, its overlay over it.
    bool drawPlane(GLStageVideoPlane& plane);
    // The Stage3D plane's present: the stage blended over the 3D content,
    // then the renderbuffer presented.
    void presentOverStage3D();
    // The screen before the planes and the stage are drawn, and the stage
    // texture over them (the direct context's; nothing for the gpu one).
    virtual void prepareScreen() {}
    virtual void drawStageCanvas() {}

    bool drawingOffscreen() const { return m_drawingOffscreen; }
    GLFramebuffer* screenFramebuffer() const { return m_screenFramebuffer.get(); }
    int32_t drawableWidth() const { return m_drawableWidth; }
    int32_t drawableHeight() const { return m_drawableHeight; }
    Telemetry* telemetry() const { return m_target.telemetry; }
    vmpi_spin_lock_t& globalsLock() const { return *m_target.globalsLock; }

protected:
    GLDisplayContext(const GLDisplayTarget& target, int32_t width, int32_t height);

    // Whether a video plane or a Stage3D plane that does not present by
    // itself is attached.
    bool hasPlanesToDraw() const;
    // The release every context runs after its own.
    void commonRelease();
    // Follows a changed surface configuration; false drops the context.
    bool resizeBuffers();

private:
    void cutVideoViewHoles();
    bool chooseFormatAndBuffers(bool reselect, bool rebuild);
    bool applyFormat();
    void updateProjection();
    // Writes the driver's strings as telemetry metrics while telemetry is
    // active (a string the driver lacks as "unknown").
    void reportDriverStrings();

    GLDisplayTarget m_target;
    std::unique_ptr<GLPlatformContext> m_platform;
    DrawableFormatChoice m_formats;
    bool m_useOffscreen = false;
    bool m_drawingOffscreen = false;
    std::unique_ptr<GLFramebuffer> m_screenFramebuffer;
    bool m_retainsContents = false;
    bool m_multisampled = false;
    Projection m_projection{};
    int32_t m_drawableWidth = 0;
    int32_t m_drawableHeight = 0;
    uint32_t m_stateDirty = kDirtyAll;
    uint32_t m_boundFramebuffer = 0;
    SRECT m_viewport{};
    float m_viewportScale = 1.0f;
    // GL_OUT_OF_MEMORY is reported once.
    bool m_outOfMemoryReported = false;
    std::unique_ptr<GLBlitPrograms> m_blitPrograms;
    std::vector<std::unique_ptr<GLFramebuffer>> m_framebufferPool;
    std::unique_ptr<GLStageVideoPlane> m_ownedVideoPlane;
    GLStageVideoPlane* m_stageVideoPlane = nullptr;
    int32_t m_stageVideoPlaneCount = 0;
    // The slot the view attached the video plane to (-1 none).
    int32_t m_videoPlaneSlot = -1;
    GLStage3DPlane* m_stage3DPlane = nullptr;
    int32_t m_stage3DPlaneCount = 0;
    bool m_stage3DPresents = false;

protected:
    // Set while planes were drawn before the stage texture: the stage is
    // blended over them.
    bool m_planesUnderneath = false;
};
