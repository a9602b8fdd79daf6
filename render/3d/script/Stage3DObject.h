// Stage3DClass and Stage3DObject: the class object of zarvo.display.Stage3D
// and the engine side of one of a stage's 3D layers. The stage makes it
// (`initForStage`) and holds it for good; a request for a context makes
// the GL device through the player's Stage3D plane (the direct render mode
// only), makes the Context3D and attaches the device. The Context3D tells
// its Stage3D about a new back buffer (the plane's viewport), a presented
// frame (the plane composites it) and its own disposal.
//
// The view's Stage3D slot holds a `Stage3DViewSlot` for the layer: when the
// view lets it go (a replaced Stage3D, a display context releasing GL) the
// layer's context is disposed.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/util/Stage3DDevice.h"
#include "render/3d/script/ContextMadeClass.h"

class Context3DDevice;
class StagePlane;

namespace coreplayer {
class View;
}

namespace PlayerScript {

class Context3DObject;
class Stage3DObject;
class StageObject;

class Stage3DClass final : public ContextMadeClass<Stage3DObject> {
public:
    using ContextMadeClass::ContextMadeClass;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

// What the view's Stage3D slot holds for a layer; it does not keep the
// layer alive, and the layer forgets it when collected first.
class Stage3DViewSlot final : public Stage3DDevice {
public:
    explicit Stage3DViewSlot(Stage3DObject* stage3D) : m_stage3D(stage3D) {}
    // Disposes the layer's context (without asking for a new one).
    ~Stage3DViewSlot() override;
    void forget() { m_stage3D = nullptr; }

private:
    Stage3DObject* m_stage3D;
};

class Stage3DObject final : public EventDispatcherObject {
public:
    // The error id of the "error" event a request that gets no device
    // dispatches: "Context3D not available."
    static constexpr int32_t kContextNotAvailable = 3702;

    using EventDispatcherObject::EventDispatcherObject;
    ~Stage3DObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Stores the stage and the layer's index in a new Stage3D.
    static void initForStage(Stage3DObject* stage3D, StageObject* stage, int32_t index);
    StageObject* stage() const;
    int32_t index() const { return m_index; }
    // Holds the layer in the view's slot of its index (a different layer
    // held there has its context disposed).
    void placeInView();

    // ---- Natives ----
    // Null until a request succeeded, and again once the context is
    // disposed.
    Nerith::ScriptInstance* get_context3D();
    // ArgumentError 2008 for an unknown mode or profile. Then, at once,
    // "context3DCreate" with `context3D` set, or an "error" ErrorEvent
    // (id 3702) when no device is to be had: any mode but the direct one,
    // "software", a profile the GL device refuses.
    void requestContext3D(Nerith::String* context3DRenderMode, Nerith::String* profile);
    double get_x() { return m_x; }
    void set_x(double value);
    double get_y() { return m_y; }
    void set_y(double value);
    bool get_visible() { return m_visible; }
    void set_visible(bool value);

    // ---- The Context3D's calls ----
    // The render kind of the view that shows the stage (0 cpu without one).
    int32_t viewRenderMode();
    // The plane's rectangle from the layer's position and the back buffer.
    void updateForBackBuffer();
    // Composites the frame through the plane; a lost device disposes the
    // context, which asks for a new one.
    void framePresented(Context3DDevice* device, bool newFrame);
    // Forgets the context; with recreate and a listener for
    // "context3DCreate", requests a new one as the last request did.
    void contextDisposed(bool recreate);
    // The view let go of the slot.
    void slotReleased();

private:
    coreplayer::View* view();
    StagePlane* plane();
    Context3DObject* context() const;

    TXgc::RCMember<Nerith::ScriptInstance> m_stage;
    TXgc::RCMember<Nerith::ScriptInstance> m_context3D;
    Stage3DViewSlot* m_slot = nullptr;
    int32_t m_index = 0;
    int32_t m_requestedMode = 0;
    int32_t m_requestedProfile = 1;
    double m_x = 0;
    double m_y = 0;
    bool m_visible = true;
};

}  // namespace PlayerScript
