#include "player/script/NativeApplicationObject.h"

#include "memory/GCBase.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

NativeApplicationClass::NativeApplicationClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<NativeApplicationObject>) {}

Nerith::ClassClosure* NativeApplicationClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<NativeApplicationClass>(classTable);
}

bool NativeApplicationObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_runtimeVersion.value());
        gc->markReachable(m_queuedEvents.value());
    }
    return more;
}

void NativeApplicationObject::setRuntimeVersion(Nerith::String* version, double versionNumber) {
    m_runtimeVersion.set(this, version);
    m_runtimeVersionNumber = versionNumber;
}

}  // namespace PlayerScript
