#include "player/script/events/EventObject.h"

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

Nerith::TaggedValue objectOrNull(Nerith::ScriptInstance* object) {
    return object != nullptr ? object->toValue() : Nerith::kNullObjectValue;
}

}  // namespace

EventClass::EventClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<EventObject>) {}

Nerith::ClassClosure* EventClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<EventClass>(classTable);
}

EventObject::EventObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

EventObject::~EventObject() = default;

bool EventObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_type.value());
        gc->markReachable(m_target.value());
        gc->markReachable(m_currentTarget.value());
    }
    return more;
}

void EventObject::ctor(Nerith::String* type, bool bubbles, bool cancelable) {
    if (type == nullptr)
        toplevel()->throwNullParameterError("type");
    m_type.set(this, core()->internString(type));
    m_bubbles = bubbles;
    m_cancelable = cancelable;
}

Nerith::TaggedValue EventObject::get_target() {
    return objectOrNull(m_target);
}

Nerith::TaggedValue EventObject::get_currentTarget() {
    return objectOrNull(m_currentTarget);
}

void EventObject::preventDefault() {
    if (m_cancelable)
        m_defaultPrevented = true;
}

}  // namespace PlayerScript
