#include "player/script/events/EventDispatcherObject.h"

#include "memory/GC.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/ListenerList.h"
#include "player/script/events/ListenerTables.h"
#include "vm/core/AvmCore.h"
#include "vm/core/CodeContext.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/StackTrace.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/objects/ObjectClass.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

// ---- Construction ----

EventDispatcherClass::EventDispatcherClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<EventDispatcherObject>) {}

Nerith::ClassClosure* EventDispatcherClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<EventDispatcherClass>(classTable);
}

EventDispatcherObject::EventDispatcherObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {
    m_creatorCodeContext.set(TXgc::GCBase::of(this), this, core()->currentCodeContext());
}

EventDispatcherObject::~EventDispatcherObject() = default;

bool EventDispatcherObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_targetOverride.value());
        gc->markReachable(m_tables.get());
        gc->markReachable(m_creatorCodeContext.get());
        gc->markReachable(m_creationStack.get());
    }
    return more;
}

// The buckets and their type tables count with the object.
size_t EventDispatcherObject::memorySize() const {
    size_t size = ScriptInstance::memorySize();
    if (!m_tables)
        return size;
    for (bool capture : {true, false}) {
        const TXgc::GCList<PriorityBucket>& buckets = m_tables->buckets(capture);
        size += sizeof(buckets) + buckets.capacity() * sizeof(void*);
        for (uint32_t i = 0; i < buckets.length(); i++)
            size += sizeof(PriorityBucket) + buckets.get(i)->listCount() * sizeof(void*);
    }
    return size;
}

PlayerAvmCore* EventDispatcherObject::playerCore() const {
    return static_cast<PlayerAvmCore*>(core());
}

void EventDispatcherObject::listenerAdded(Nerith::String*) {}

void EventDispatcherObject::listenerRemoved(Nerith::String*) {}

DisplayList* EventDispatcherObject::displayListOf() {
    return nullptr;
}

// ---- What engine code asks ----

bool EventDispatcherObject::canDispatch() {
    PlayerAvmCore* core = playerCore();
    CorePlayer* player = core->player();
    if (core->isDestroyed() || player == nullptr || player->isTearingDown() || player->isQuitRequested() ||
        player->avmCore() != core)
        return false;
    const TXgc::GC* collector = TXgc::GCBase::gcOf(this);
    return !collector->isSweeping() && !collector->isPresweepRunning() && !collector->isReaping();
}

bool EventDispatcherObject::willTriggerType(Nerith::String* type, bool securityFilter) {
    PropagationPath path(TXgc::GCBase::gcOf(this), 0);
    return hasListenersOnPath(type, securityFilter, path);
}

int32_t EventDispatcherObject::touchListenerCount() const {
    return m_tables ? m_tables->touchCount() : 0;
}

int32_t EventDispatcherObject::gestureListenerCount() const {
    return m_tables ? m_tables->gestureCount() : 0;
}

SecurityContext* EventDispatcherObject::getCreatorSecurityContext() const {
    PlayerCodeContext* context = PlayerCodeContext::from(m_creatorCodeContext);
    return context != nullptr ? context->securityContext() : nullptr;
}

SecurityContext* EventDispatcherObject::currentSecurityContext() {
    return PlayerToplevel::of(this)->getCurrentSecurityContext();
}

SecurityContext* EventDispatcherObject::runningSecurityContext() {
    PlayerCodeContext* context = PlayerToplevel::of(this)->currentPlayerContext();
    return context != nullptr ? context->securityContext() : nullptr;
}

void EventDispatcherObject::recordCreationStack() {
    PlayerAvmCore* core = playerCore();
    if (core->hasDebuggerObject())
        m_creationStack.set(TXgc::GCBase::of(this), this, core->captureStackTrace());
}

// ---- Natives ----

void EventDispatcherObject::ctor(Nerith::ScriptInstance* target) {
    if (target != nullptr)
        m_targetOverride.set(this, target);
}

bool EventDispatcherObject::hasEventListener(Nerith::String* type) {
    if (type == nullptr)
        toplevel()->throwNullParameterError("type");
    return hasListenersFor(core()->internString(type), true);
}

bool EventDispatcherObject::willTrigger(Nerith::String* type) {
    if (type == nullptr)
        toplevel()->throwNullParameterError("type");
    return willTriggerType(core()->internString(type), true);
}

}  // namespace PlayerScript
