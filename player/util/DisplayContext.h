// DisplayContext: the base of the display contexts (software, GPU, direct)
// through which a stage view presents its pixels. It keeps the context's
// current size and its lock, and computes the letterbox layout of a stage in
// a full-screen view: the content keeps the stage's aspect ratio, centred,
// with bars on the two sides it does not fill.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"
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

protected:
    ~DisplayContextView() = default;
};

class DisplayContext;

// The recursive lock of a display context, which knows its context.
struct DisplayContextLock {
    explicit DisplayContextLock(DisplayContext* owner) : owner(owner) {}
    PlatformCriticalSection section;
    DisplayContext* owner;
};

class DisplayContext {
public:
    explicit DisplayContext(DisplayContextView* view);
    virtual ~DisplayContext();
    DisplayContext(const DisplayContext&) = delete;
    DisplayContext& operator=(const DisplayContext&) = delete;

    // forceResize makes the next needsResize answer 1.
    void setFlags(bool forceResize, bool secondFlag);
    // 1 when forced or when the size differs from the current one.
    int needsResize(int32_t width, int32_t height) const;
    // Fills the stage and content rectangles (and the view size and the
    // bars, when asked for) and returns the number of bars written (0..2).
    int computeLayout(SRECT* stage, SRECT* content, SRECT* bars, int32_t* viewSize) const;

    DisplayContextView* view() const { return m_view; }
    DisplayContextLock& lock() { return *m_lock; }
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
    DisplayContextLock* m_lock;
};
