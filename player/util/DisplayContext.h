// DisplayContext: the base of the display contexts (software, GPU, direct)
// through which a stage view presents its pixels. It keeps the context's
// current size and its lock, and computes the letterbox layout of a stage in
// a full-screen view: the content keeps the stage's aspect ratio, centred,
// with bars on the two sides it does not fill.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/geometry/Rect.h"
#include "media/video/VideoSurface.h"
#include "platform/ios/system/PlatformCriticalSection.h"

// What a display context reads of the view it serves.
class DisplayContextView {
public:
    // The view client's full-screen state.
    virtual bool isFullScreen() const = 0;
    // The stage view's size in pixels.
    virtual void getStageViewPixelSize(int32_t* width, int32_t* height) const = 0;
    // The player's stage rectangle: the part of the stage a full-screen
    // view shows (empty: the whole view).
    virtual SRECT stageRect() const = 0;
    // Whether a stage video is placed on the view.
    virtual bool hasStageVideo() const { return false; }
    // The view's first stage video shows through a platform video view
    // behind the stage that has its picture ready.
    virtual bool stageVideoViewReady() const { return false; }
    // Where the view's stage videos were placed (view pixels, y down), in
    // the view's order.
    virtual std::vector<SRECT> stageVideoRects() const { return {}; }
    // The GL objects go: the view's Stage3D context is disposed with them.
    virtual void disposeStage3DContext() {}
    // A stage plane's area (view pixels, or stage pixels that go through
    // the stage's transform) must be drawn again.
    virtual void invalidatePlaneArea(const SRECT& /*rect*/, bool /*stagePixels*/) {}

protected:
    ~DisplayContextView() = default;
};

class Canvas;
class DisplayContext;
class VideoStagePlane;

// The lock that serialises the GL context between the display context, the
// display list's software update and the view's plane updates. Every holder
// writes its tag (and object) after entering, so that present can tell
// whether someone else touched GL state since its own last present.
struct DisplayGPULock {
    // Last-user tags.
    static constexpr int32_t kTagContext = 0;
    static constexpr int32_t kTagStageUpdate = 1;
    static constexpr int32_t kTagPresent = 4;
    static constexpr int32_t kTagInitial = 9;
    static constexpr int32_t kTagStagePlanes = 20;

    explicit DisplayGPULock(DisplayContext* owner) : owner(owner) {}
    // Enters the section and records the holder.
    void enter(int32_t tag, const void* object) {
        section.enter();
        lastUserTag = tag;
        lastUserObject = object;
    }
    void leave() {
        section.untrack();
        section.unlock();
    }

    PlatformCriticalSection section;
    DisplayContext* owner;
    int32_t lastUserTag = kTagInitial;
    const void* lastUserObject = nullptr;
};

// The scoped hold of a context's GPU lock (none: holds nothing).
class DisplayGPULockHolder {
public:
    DisplayGPULockHolder(DisplayGPULock* lock, int32_t tag, const void* object) : m_lock(lock) {
        if (m_lock != nullptr)
            m_lock->enter(tag, object);
    }
    ~DisplayGPULockHolder() {
        if (m_lock != nullptr)
            m_lock->leave();
    }
    DisplayGPULockHolder(const DisplayGPULockHolder&) = delete;
    DisplayGPULockHolder& operator=(const DisplayGPULockHolder&) = delete;

private:
    DisplayGPULock* m_lock;
};

class GLRenderInterface;

class DisplayContext {
public:
    explicit DisplayContext(DisplayContextView* view);
    virtual ~DisplayContext();
    DisplayContext(const DisplayContext&) = delete;
    DisplayContext& operator=(const DisplayContext&) = delete;

    // ---- What each kind of context answers ----
    // The canvas the display list draws the stage into.
    virtual Canvas* stageCanvas() const = 0;
    // 0 cpu, 1 direct, 2 gpu.
    virtual int renderKind() const = 0;
    // A new stage canvas of the size; false makes the view drop the context.
    virtual bool resizeStageCanvas(int32_t width, int32_t height) = 0;
    // A surface decoded video frames are written into (flags 0x1000: a
    // frame texture, 0x8000 with an alpha plane), or null when this
    // context makes none.
    virtual std::unique_ptr<VideoSurface> createVideoSurface(int32_t /*width*/, int32_t /*height*/,
                                                             uint32_t /*flags*/) {
        return nullptr;
    }
    // A canvas for a bitmap, or null when this context makes none.
    virtual std::unique_ptr<Canvas> createBitmapSurface(int32_t width, int32_t height, int32_t format,
                                                        uint32_t flags) const = 0;
    // Shows the stage canvas.
    virtual void present() = 0;
    // Around the display list's drawing of a frame; false: draw nothing.
    virtual bool beginFrame(int32_t /*antialiasFactor*/) { return true; }
    virtual void endFrame() {}
    // Whether the screen keeps what was presented, so that only the dirty
    // areas need drawing.
    virtual bool retainsContents() const { return true; }
    // The GPU renderer the display list draws through (gpu mode), or null:
    // the display list rasterises into the stage canvas.
    virtual GLRenderInterface* renderInterface() const { return nullptr; }
    // A text that names the context and its driver for diagnostics; false
    // when the context cannot tell (a software context has no driver).
    virtual bool describe(std::string& /*out*/) { return false; }

    // ---- Stage-video planes (contexts that show video under the stage) ----
    // How many video planes the context offers; 0: none, and the view
    // never asks it to attach one.
    virtual int32_t stageVideoPlaneCount() const { return 0; }
    // Where the view shows a stage video: its rectangle (view pixels), its
    // viewport's own size, and the zoom and pan of the part of the picture
    // it shows.
    struct StageVideoPlacement {
        SRECT rect{0, 0, 0, 0};
        int32_t viewportWidth = 0;
        int32_t viewportHeight = 0;
        double zoom[2] = {1, 1};
        double pan[2] = {0, 0};
    };
    // The frame plane codecs write a stage video's frames into (made once,
    // the context's own) and its index among the context's planes; null
    // when the context makes none.
    virtual VideoStagePlane* createVideoPlane(int32_t& /*index*/) { return nullptr; }
    // The plane at the index while the context has it, else null.
    virtual VideoStagePlane* videoPlane(int32_t /*index*/) const { return nullptr; }
    // Shows the plane in the slot (slots stack from 0, the lowest) as
    // placed.
    virtual void attachStageVideoPlane(int32_t /*slot*/, int32_t /*plane*/,
                                       const StageVideoPlacement& /*placement*/) {}
    // Shows nothing in the slot.
    virtual void detachStageVideoPlane(int32_t /*slot*/) {}
    // Whether a plane shows something new since it was last drawn.
    virtual bool planesChanged() const { return false; }
    // Tells the view where the planes show and showed before their last
    // move, for the stage to be drawn again there; false when nothing was
    // told (contexts that draw no planes over a render interface).
    virtual bool invalidatePlaneAreas() { return false; }
    // The colour-space code at `index` of those the planes can show;
    // false past the last.
    virtual bool stageVideoColorSpaceAt(int32_t /*index*/, int32_t& /*code*/) const { return false; }

    // forceResize makes the next needsResize answer 1.
    void setFlags(bool forceResize, bool secondFlag);
    // 1 when forced or when the size differs from the current one.
    int needsResize(int32_t width, int32_t height) const;
    // Fills the stage and content rectangles (and the view size and the
    // bars, when asked for) and returns the number of bars written (0..2).
    int computeLayout(SRECT* stage, SRECT* content, SRECT* bars, int32_t* viewSize) const;

    DisplayContextView* view() const { return m_view; }
    DisplayGPULock& gpuLock() { return *m_lock; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    bool forceResize() const { return m_forceResize; }
    bool secondFlag() const { return m_secondFlag; }

protected:
    // Concrete contexts record the size of their surface here.
    void setCurrentSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }

private:
    DisplayContextView* m_view;
    bool m_forceResize = false;
    bool m_secondFlag = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
    DisplayGPULock* m_lock;
};
