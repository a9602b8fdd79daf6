#include "display/NativeWindowObject.h"

#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

WindowClass::WindowClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<WindowObject>) {}

Nerith::ClassClosure* WindowClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<WindowClass>(classTable);
}

bool WindowObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_stage.value());
    return more;
}

void WindowObject::_init(Nerith::ScriptInstance* initOptions, bool fromScript) {
    PlayerToplevel::of(this)->checkNullParameter(initOptions, "initOptions");
    if (!fromScript)
        Nerith::notBuiltYet("the engine's native windows");
}

WindowInitOptionsClass::WindowInitOptionsClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<WindowInitOptionsObject>) {}

Nerith::ClassClosure* WindowInitOptionsClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<WindowInitOptionsClass>(classTable);
}

bool WindowInitOptionsObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_systemChrome.value());
        gc->markReachable(m_type.value());
        gc->markReachable(m_owner.value());
        gc->markReachable(m_renderMode.value());
    }
    return more;
}

}  // namespace PlayerScript
