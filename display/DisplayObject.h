// DisplayObjectClass and DisplayObject: the class object of
// zarvo.display.DisplayObject and the engine side of every display object.
// A display object is bound to one display node (SObject), which holds it
// back; its place on a stage (stage, parent, the display list) is read
// through the node. It remembers the security context of the code that made
// it, which decides who may reach it along the display tree.
//
// Engine-only classes (DisplayObject, InteractiveObject,
// DisplayObjectContainer, Stage) refuse `new` from script with ArgumentError
// 2012; the engine constructs them through the class's own instance creator
// (ClassClosure::constructWithCreator), and script subclasses construct as
// any class.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/objects/ClassClosure.h"

class SecurityContext;
class SObject;

namespace PlayerScript {

class PlayerAvmCore;

// The class object of an engine-only display class.
class EngineOnlyClass : public Nerith::ClassClosure {
public:
    EngineOnlyClass(Nerith::DispatchTable* classTable, Nerith::InstanceCreator creator);
    // ArgumentError 2012 naming the class; subclasses construct normally.
    Nerith::TaggedValue construct(uint32_t argc, Nerith::TaggedValue* argv) override;
};

class DisplayObjectClass final : public EngineOnlyClass {
public:
    explicit DisplayObjectClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class DisplayObject : public EventDispatcherObject {
public:
    // Flag bits.
    static constexpr uint32_t kMouseEnabled = 1u << 0;
    static constexpr uint32_t kMouseChildren = 1u << 1;
    static constexpr uint32_t kPlacedByTimeline = 1u << 5;
    // A MovieClip: a placed sprite of another class has its timeline
    // stopped.
    static constexpr uint32_t kIsMovieClip = 1u << 6;
    // The root of a native view's internal stage (StageText, StageWebView).
    static constexpr uint32_t kNativeViewStageRoot = 0x100;

    DisplayObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    ~DisplayObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Links the object and the node both ways; a null node unlinks the
    // object from its node.
    static void bindSObject(DisplayObject* object, SObject* node);
    SObject* node() const { return m_node; }
    uint32_t flags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }
    bool isNativeViewStageRoot() const { return (m_flags & kNativeViewStageRoot) != 0; }
    // The security context of the code that made the object.
    SecurityContext* creatorContext() const { return m_creatorContext; }
    void setCreatorSecurityContext(SecurityContext* context);

    // The Stage object of the stage the object is on, or null.
    Nerith::ScriptInstance* stageObject() const;
    // The stage's display list, or null off stage.
    DisplayList* displayListOf() override;

    // ---- Natives ----
    Nerith::ScriptInstance* get_stage() { return stageObject(); }
    // Null off the tree or under a parent the running code may not reach
    // silently; SecurityError 2047 when the parent's maker is out of reach.
    Nerith::ScriptInstance* get_parent();
    Nerith::ScriptInstance* get_loaderInfo();

private:
    TXgc::GCMember<SObject> m_node;
    TXgc::GCMember<SecurityContext> m_creatorContext;
    uint32_t m_flags = 0;
};

// The display object `object` is, or null.
DisplayObject* asDisplayObject(PlayerAvmCore* core, Nerith::ScriptInstance* object);

}  // namespace PlayerScript
