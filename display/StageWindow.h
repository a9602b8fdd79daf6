// StageWindowBase and StageWindow: the collected object through which a
// stage reaches what depends on the device and on the player's
// permissions: its display state, the full-screen source rectangle and the
// full-screen size; it holds the stage's Stage3D layers. The player's component factory makes one when a stage
// is attached to its display list (ComponentFactory::createStageWindow);
// this platform's is a DeviceStageWindow, which adds orientation, the render
// mode and the native window.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

class DisplayList;

namespace coreplayer {
class View;
}

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class PlayerToplevel;

// The platform object a window made for it stands for, asked what the
// window is asked.
class StageWindowOwner {
public:
    virtual bool ownerQuery() = 0;

protected:
    ~StageWindowOwner() = default;
};

class StageWindowBase : public TXgc::GCObject {
public:
    // The window of a stage's display list, for the stage's code.
    StageWindowBase(DisplayList* list, PlayerToplevel* toplevel);
    // The window of a platform object: no display list and no code.
    explicit StageWindowBase(StageWindowOwner* owner);
    ~StageWindowBase() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The owner's answer; no window of this player asks it.
    virtual bool ownerQuery();

    DisplayList* displayList() const { return m_displayList; }
    PlayerToplevel* toplevel() const { return m_toplevel; }

protected:
    // The display list's view, or null.
    coreplayer::View* view() const;

private:
    TXgc::GCMember<DisplayList> m_displayList;
    TXgc::GCMember<PlayerToplevel> m_toplevel;
    StageWindowOwner* m_owner = nullptr;
};

class StageWindow : public StageWindowBase {
public:
    using StageWindowBase::StageWindowBase;

    // "normal", "fullScreen" or "fullScreenInteractive", as the view is.
    virtual Nerith::String* getDisplayState();
    // TypeError 2007 for null, ArgumentError 2008 for another name,
    // SecurityError 2152 when the player blocks full screen (for "normal"
    // too), does not allow the state, or the caller is not privileged.
    virtual void setDisplayState(Nerith::String* state);
    // A new Rectangle in pixels, or null while none is set.
    virtual Nerith::ScriptInstance* getFullScreenSourceRect();
    // Rounded to whole pixels; null or an inverted rectangle unsets it.
    virtual void setFullScreenSourceRect(Nerith::ScriptInstance* rect);
    // The stage view's pixels in stage points, ordered by the view's
    // aspect ratio.
    virtual int32_t getFullScreenHeight() { return fullScreenSize(false); }
    virtual int32_t getFullScreenWidth() { return fullScreenSize(true); }

    ~StageWindow() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

protected:
    // The stage's Vector.<Stage3D>, made on its first read.
    Nerith::ScriptInstance* stage3Ds() const { return m_stage3Ds.value(); }
    void setStage3Ds(Nerith::ScriptInstance* layers) { m_stage3Ds.set(this, layers); }
    // The stage's Vector.<StageVideo>, made anew when the view's count of
    // stage videos changed.
    Nerith::ScriptInstance* stageVideos() const { return m_stageVideos.value(); }
    void setStageVideos(Nerith::ScriptInstance* videos) { m_stageVideos.set(this, videos); }

private:
    int32_t fullScreenSize(bool width);

    TXgc::RCMember<Nerith::ScriptInstance> m_stage3Ds;
    TXgc::RCMember<Nerith::ScriptInstance> m_stageVideos;
};

}  // namespace PlayerScript
