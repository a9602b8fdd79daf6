// StageClass and StageObject: the class object of zarvo.display.Stage and
// the engine side of a stage's script object. The Stage object is bound to
// its display list's root node and linked with the list both ways. Its
// natives read and write the display list (layout, background, focus), the
// player (quality, frame rate, full-screen permissions) and the list's
// platform view (full-screen state, orientation).
#pragma once

#include <cstdint>

#include "display/DisplayObjectContainer.h"
#include "memory/GCMember.h"
#include "memory/RCMember.h"

class DisplayContext;
class DisplayList;

namespace coreplayer {
class View;
}

namespace PlayerScript {

class DeviceStageWindow;

class StageClass final : public EngineOnlyClass {
public:
    explicit StageClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // Where the script slots of the class begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    // A phone's stage turns with the device.
    bool get_supportsOrientationChange() { return true; }
};

inline const uint32_t StageClass::kScriptSlotOffset = sizeof(StageClass);

class StageObject final : public ContainerObject {
public:
    using ContainerObject::ContainerObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Binds the stage to the list's root node, links both ways and has the
    // player's component factory make the stage's window.
    static void attachToDisplayList(StageObject* stage, DisplayList* list);
    DisplayList* displayList() const { return m_displayList; }
    DisplayList* displayListOf() override { return m_displayList; }
    // What the stage asks of the device and the player's permissions;
    // null until the stage is attached.
    DeviceStageWindow* window() const { return m_window; }

    // ---- Natives ----
    // Asks the next render pass for "render", on behalf of the running
    // code's security context.
    void invalidate();
    // SecurityError 2070 unless the running code may reach the root
    // content (strictly).
    void requireOwnerPermissions();

    // ---- Layout (StageLayoutNatives.cpp) ----
    // "showAll", "noBorder", "exactFit" or "noScale"; set: TypeError 2007
    // for null, ArgumentError 2008 for another name (case counts).
    Nerith::String* get_scaleMode();
    void set_scaleMode(Nerith::String* mode);
    // The letters set, in the order T, B, L, R; set: any case, other
    // characters ignored.
    Nerith::String* get_align();
    void set_align(Nerith::String* align);
    // The quality's name in capitals; set: any case, an unknown name
    // changes nothing.
    Nerith::String* get_quality();
    void set_quality(Nerith::String* quality);
    double get_frameRate();
    // Clamped to 0.01..1000; NaN changes nothing.
    void set_frameRate(double rate);
    // Pixels; set: ignored below 1 or in full screen, else the resize pass.
    int32_t get_stageWidth() { return stageSize(true); }
    void set_stageWidth(int32_t width) { setStageSize(width, true); }
    int32_t get_stageHeight() { return stageSize(false); }
    void set_stageHeight(int32_t height) { setStageSize(height, false); }
    // ARGB; always opaque.
    uint32_t get_color();
    void set_color(uint32_t color);
    double get_contentsScaleFactor();
    Nerith::String* get_colorCorrection() { return nullptr; }
    void set_colorCorrection(Nerith::String*) {}
    Nerith::String* get_colorCorrectionSupport();
    // Never locked on a phone; setting raises Error 3708.
    bool get_mouseLock();
    void set_mouseLock(bool lock);

    // ---- Focus (StageLayoutNatives.cpp) ----
    bool get_stageFocusRect();
    void set_stageFocusRect(bool show);
    // The focus object, or null when the running code may not reach it.
    Nerith::ScriptInstance* get_focus();
    void set_focus(Nerith::ScriptInstance* object) { _assignFocus(object, nullptr); }
    bool isFocusInaccessible();
    void _assignFocus(Nerith::ScriptInstance* object, Nerith::String* direction);

    // ---- Display state and orientation (StageDisplayState.cpp) ----
    // The stage window's (DeviceStageWindow), but the interactive
    // permission, the orientation and the two script setters' name checks.
    Nerith::String* get_displayState();
    void set_displayState(Nerith::String* state);
    bool get_allowsFullScreen();
    bool get_allowsFullScreenInteractive();
    Nerith::ScriptInstance* get_fullScreenSourceRect();
    void set_fullScreenSourceRect(Nerith::ScriptInstance* rect);
    uint32_t get_fullScreenWidth();
    uint32_t get_fullScreenHeight();
    bool get_wmodeGPU();
    Nerith::ScriptInstance* get_stage3Ds();
    Nerith::ScriptInstance* get_stageVideos();
    Nerith::String* get_orientation();
    Nerith::String* get_deviceOrientation();
    Nerith::ScriptInstance* get_supportedOrientations();
    bool get_autoOrients();
    void setAutoOrients(bool on);
    void set__orientation(Nerith::String* orientation);
    void set__aspectRatio(Nerith::String* aspectRatio);
    // The owner's check, then the display list's flag; a change goes to
    // the platform as the command "FSCommand:showmenu" "true" or "false".
    bool get_showDefaultContextMenu();
    void set_showDefaultContextMenu(bool show);
    // What the platform's soft keyboard covers: a new empty Rectangle while
    // it has reported nothing.
    Nerith::ScriptInstance* get_softKeyboardRect();
    void setSoftKeyboardRect(Nerith::ScriptInstance* rect) { m_softKeyboardRect.set(this, rect); }
    // Null unless the root content comes from the runtime maker's domain;
    // then the view's display context's own description (Error 2099 without
    // a display context, 3699 when it cannot describe itself).
    Nerith::String* get_displayContextInfo();
    Nerith::ScriptInstance* get__nativeWindow();

    // ---- Stage-video availability (StageVideoAvailabilityNotice.cpp) ----
    // A "stageVideoAvailability" listener has the stage videos
    // recounted and the event delivered at the next frame.
    void listenerAdded(Nerith::String* type) override;
    bool stageVideoAvailabilityPending() const { return m_stageVideoAvailabilityPending; }
    // Once pending and with a display context: "available" when the
    // context offers a video plane, else "unavailable" with the stage's
    // reason.
    void deliverPendingStageVideoAvailability();
    // The event for the context, whoever asks (a new display context
    // does): a pending request is answered by it.
    void dispatchStageVideoAvailabilityFor(const DisplayContext& context);

private:
    coreplayer::View* view() const;
    int32_t stageSize(bool width);
    void setStageSize(int32_t value, bool width);
    // Whether the running code may reach the object's creator (strictly).
    bool mayReach(const DisplayObject* object);

    TXgc::GCMember<DisplayList> m_displayList;
    TXgc::GCMember<DeviceStageWindow> m_window;
    TXgc::RCMember<Nerith::ScriptInstance> m_softKeyboardRect;
    bool m_stageVideoAvailabilityPending = false;
};

}  // namespace PlayerScript
