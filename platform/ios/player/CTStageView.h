// CTStageView: the view that shows the player's stage. It owns the frame
// drive (a display link at the display's refresh, or a timer of 1/60 s, or
// the slow drive of 1/4 s while the application rests), sizes its GL layer
// to the stage's content size (in pixels: points times the screen scale)
// and scales it to its own bounds, holds the GL layer the display context
// presents into, and hears from the player that its content has loaded
// (after the first frame step that found the view).
//
// The view does not own its player: the runtime host made it and deletes
// it. Where the view has none when a tick comes, it asks its player source.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ios/player/CTViewTransform.h"
#include "platform/ioskit/EAGLLayer.h"

class CTPlayer;
class CTStageViewController;
class DisplayContext;

namespace ioskit {
class DisplayLink;
class Timer;
}  // namespace ioskit

// A rectangle in view points.
struct CTViewRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const CTViewRect&) const = default;
};

// The player's full-screen source rectangle in pixels.
struct CTFullScreenSource {
    int32_t xmin = 0;
    int32_t xmax = 0;
    int32_t ymin = 0;
    int32_t ymax = 0;
};

// Where the stage view's full-screen questions go: up to the view
// controller that owns the status bar and the application's root view.
class CTFullScreenChaining {
public:
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    // The root view takes the frame (screen points) and lays the stage out.
    virtual void setRootViewFrame(const CTViewRect& frame) = 0;
    virtual const CTViewRect& rootViewFrame() const = 0;

protected:
    ~CTFullScreenChaining() = default;
};

// Where the stage view's orientation questions go: up to the root view
// controller that owns the orientation. Interface orientations: 1 portrait,
// 2 upside down, 3 landscape left, 4 landscape right; aspect ratios:
// 1 portrait, 2 landscape, 3 any.
class CTOrientationChaining {
public:
    virtual int32_t orientation() const = 0;
    virtual int32_t pendingOrientation() const = 0;
    virtual bool autoOrients() const = 0;
    virtual int32_t aspectRatio() const = 0;
    virtual bool isReorienting() const = 0;
    // The device's orientation as last seen (0 before any).
    virtual int32_t deviceOrientation() const = 0;
    virtual void setOrientation(int32_t orientation) = 0;
    virtual void setAutoOrients(bool on) = 0;
    virtual void setAspectRatio(int32_t aspectRatio) = 0;

protected:
    ~CTOrientationChaining() = default;
};

class CTStageView {
public:
    // The name of the notification that the stage's content has loaded.
    static constexpr const char* kDidLoadNotification = "CTStageViewDidLoadNotification";
    // The name of the notification that the root view controller turned
    // the view (the sensors follow the interface orientation).
    static constexpr const char* kViewDidRotateNotification = "CTViewDidRotateNotification";
    // The system version from which a display link drives the frames.
    static constexpr const char* kDisplayLinkSystemVersion = "3.1";

    // A view without frame or drive (the player's own tests).
    CTStageView();
    // A view without drive whose bounds and content size are width by
    // height points, at `scale` pixels a point.
    CTStageView(int32_t width, int32_t height, int32_t scale);
    // A view of the frame at the screen's scale; its drive starts at once.
    explicit CTStageView(const CTViewRect& frame);
    ~CTStageView();
    CTStageView(const CTStageView&) = delete;
    CTStageView& operator=(const CTStageView&) = delete;

    // ---- Player ----
    CTPlayer* player() const { return m_player; }
    void setPlayer(CTPlayer* player) { m_player = player; }
    // Where a view without a player gets one (the runtime host's).
    void setPlayerSource(std::function<CTPlayer*()> source) { m_playerSource = std::move(source); }
    // The view's player, asked of the source first when there is none.
    CTPlayer* currentPlayer();

    // ---- Frame drive ----
    // Starts the drive unless one runs: the display link, or a timer of
    // 1/60 s where the system has no display link, or of 1/4 s when slow.
    void startAnimation(bool slow);
    void stopAnimation();
    void restartAnimation(bool slow);
    // One tick: the player's display timer.
    void displayTimerDraw();
    bool isDrivenByDisplayLink() const;
    bool isDrivenByTimer() const;
    // The system's version lacks display links before 3.1.
    bool displayLinkSupported() const { return m_displayLinkSupported; }
    void setDisplayLinkSupported(bool supported) { m_displayLinkSupported = supported; }

    // ---- Geometry and layer ----
    const CTViewRect& frame() const { return m_frame; }
    const CTViewRect& bounds() const { return m_bounds; }
    // The frame, then the layer sized to fit.
    void setFrame(const CTViewRect& frame);
    // The bounds only: the layer keeps its size.
    void setBounds(const CTViewRect& bounds) { m_bounds = bounds; }
    float contentWidth() const { return m_contentWidth; }
    float contentHeight() const { return m_contentHeight; }
    void setContentSize(float width, float height);
    bool autoScalesContent() const { return m_autoScalesContent; }
    void setAutoScalesContent(bool scales) { m_autoScalesContent = scales; }
    ioskit::EAGLLayer& layer() { return m_layer; }
    // The view's transform in its superview (the keyboard scroll's).
    const CTViewTransform& transform() const { return m_transform; }
    void setTransform(const CTViewTransform& transform) { m_transform = transform; }
    // The controller that scrolls the view above the keyboard, while one
    // exists.
    CTStageViewController* viewController() const { return m_viewController; }
    void setViewController(CTStageViewController* controller) { m_viewController = controller; }
    // Pixels per point (1 or 2).
    int32_t scale() const { return m_scale; }
    // The content size times the scale.
    void getPixelSize(int32_t* width, int32_t* height) const;
    // Bounds over content size, per axis (1 without content).
    float scaleFactorX() const;
    float scaleFactorY() const;

    DisplayContext* displayContext() const { return m_displayContext; }
    void setDisplayContext(DisplayContext* context) { m_displayContext = context; }
    int32_t currentOrientation() const { return m_currentOrientation; }
    void updateOrientation(int32_t orientation) { m_currentOrientation = orientation; }

    // ---- Orientation ----
    // The chain's answers; without one: orientation, pending orientation
    // and device orientation 0, no auto-orientation, aspect ratio any, never
    // reorienting; the setters then do nothing.
    void setOrientationChain(CTOrientationChaining* chain) { m_orientationChain = chain; }
    int32_t orientation() const { return m_orientationChain != nullptr ? m_orientationChain->orientation() : 0; }
    int32_t pendingOrientation() const;
    bool autoOrients() const { return m_orientationChain != nullptr && m_orientationChain->autoOrients(); }
    int32_t aspectRatio() const { return m_orientationChain != nullptr ? m_orientationChain->aspectRatio() : 3; }
    bool isReorienting() const { return m_orientationChain != nullptr && m_orientationChain->isReorienting(); }
    int32_t deviceOrientation() const;
    void setOrientation(int32_t orientation);
    void setAutoOrients(bool on);
    void setAspectRatio(int32_t aspectRatio);

    // ---- Full screen ----
    // The chain's answers; without one the view is never full screen.
    void setFullScreenChain(CTFullScreenChaining* chain) { m_fullScreenChain = chain; }
    bool isFullScreen() const { return m_fullScreenChain != nullptr && m_fullScreenChain->isFullScreen(); }
    void setFullScreen(bool fullScreen);
    // Where the view shows in the window (screen points): the root view's
    // frame, which it fills; its own frame without a chain.
    CTViewRect frameInWindow() const;
    // Gives the root view the screen's rectangle, letterboxed to the
    // player's full-screen source when there is one (fullScreenRect).
    void updateFullScreenRect();

    // ---- Lifecycle ----
    // The player's first frame step has run with this view attached: the
    // layer fits the frame again and the load is announced.
    void didLoad();
    int didLoadCount() const { return m_didLoadCount; }

    // The root view's frame in full screen: the screen rectangle, letterboxed
    // to the source's aspect when the stage is full screen with a source.
    // Landscape swaps the axes around the computation.
    static CTViewRect fullScreenRect(const CTViewRect& screenRect, float screenWidth, float screenHeight,
                                     bool landscape, bool fullScreen, const CTFullScreenSource* source);

private:
    // The layer: content size, centred in the bounds, scaled to them when
    // the view scales its content.
    void sizeLayerToFit();

    CTPlayer* m_player = nullptr;
    CTFullScreenChaining* m_fullScreenChain = nullptr;
    CTOrientationChaining* m_orientationChain = nullptr;
    std::function<CTPlayer*()> m_playerSource;
    CTViewRect m_frame;
    CTViewRect m_bounds;
    CTViewTransform m_transform;
    CTStageViewController* m_viewController = nullptr;
    float m_contentWidth = 0;
    float m_contentHeight = 0;
    int32_t m_scale = 1;
    bool m_autoScalesContent = true;
    bool m_displayLinkSupported = true;
    int32_t m_animationFrameInterval = 1;
    int32_t m_currentOrientation = 0;
    int m_didLoadCount = 0;
    DisplayContext* m_displayContext = nullptr;
    ioskit::EAGLLayer m_layer{0, 0};
    std::unique_ptr<ioskit::DisplayLink> m_displayLink;
    std::shared_ptr<ioskit::Timer> m_animationTimer;
};
